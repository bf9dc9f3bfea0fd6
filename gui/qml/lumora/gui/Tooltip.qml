import QtQuick 2.15

// Base of the window tooltip; the derived type positions and animates it.
Item {
    id: root

    property string text
    property Animation keepVisibleAnimationShow: null
    property Animation animationShow: null
    property Animation animationHide: null
    property int maxLineWidth: 320
    property int alignment: Qt.AlignHCenter | Qt.AlignBottom
    property int offset: 13

    signal showTooltipRequested(string text, Item item, int alignment, int valighment, bool keepVisible,
                                int textAlignment)

    function showTooltip(text, item, alignment, valighment, keepVisible, textAlignment) {
        showTooltipRequested(text, item, alignment === undefined ? Qt.AlignHCenter : alignment,
                             valighment === undefined ? Qt.AlignBottom : valighment,
                             keepVisible === undefined ? false : keepVisible,
                             textAlignment === undefined ? Text.AlignLeft : textAlignment)
    }

    function hideTooltip() {
        if (animationShow && animationShow.running)
            animationShow.stop()
        else if (keepVisibleAnimationShow && keepVisibleAnimationShow.running)
            keepVisibleAnimationShow.stop()
        if (animationHide)
            animationHide.restart()
    }

    opacity: 0
    visible: opacity > 0
}

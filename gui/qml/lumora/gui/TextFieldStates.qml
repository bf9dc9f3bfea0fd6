import QtQuick 2.15

// Content state of text fields and combo boxes.
QtObject {
    enum ContentStates {
        DefaultState,
        LoadingState,
        ErrorState
    }
}

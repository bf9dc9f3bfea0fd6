#pragma once

#include <QObject>
#include <QStringList>

namespace Gui {
class ListModelWithIndex;
}

// Makes choice lists for the QML tests and changes them from the C++ side.
class ListModelFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A list owned by this fixture, index 0 when it has entries.
    Q_INVOKABLE Gui::ListModelWithIndex* create(const QStringList& entries);
    Q_INVOKABLE void setIndex(Gui::ListModelWithIndex* model, int index);
};

/*
 * Creates list models as children of the fixture and marks them as owned by C++, so the QML engine
 * does not collect one that a test still uses.
 */
#include "ListModelFixture.h"

#include "gui/ListModelWithIndex.h"

#include <QQmlEngine>

Gui::ListModelWithIndex* ListModelFixture::create(const QStringList& entries)
{
    auto* model = new Gui::ListModelWithIndex(entries);
    model->setParent(this);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    if (!entries.isEmpty())
        model->setIndex(0);
    return model;
}

void ListModelFixture::setIndex(Gui::ListModelWithIndex* model, int index)
{
    if (model)
        model->setIndex(index);
}

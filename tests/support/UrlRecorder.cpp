/*
 * Routes the chosen URL schemes to one object's slot from construction to destruction.
 */
#include "UrlRecorder.h"

#include <QDesktopServices>

namespace lumora::test {

UrlRecorder::UrlRecorder(const QStringList& schemes)
    : schemes_(schemes)
{
    // Qt looks the slot up by this string at run time, so renaming open() still compiles.
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlRecorder::open(const QUrl& url)
{
    opened << url;
}

} // namespace lumora::test

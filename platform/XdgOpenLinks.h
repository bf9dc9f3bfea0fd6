#pragma once

#include "platform/RunFolder.h"

#include <QString>

namespace Platform {

// Symbolic links handed to xdg-open in place of paths it would read as other
// paths. Its generic opener (no desktop it knows, and LXDE) decodes a file
// URL with printf and passes the path through dash's echo and $(...): echo
// reads backslash escapes and $(...) drops trailing newlines. The links live
// in a private run folder of this object, made at first need in the runtime
// folder, else the temporary folder. xdg-open returns before the application
// it starts follows a link, maybe after this program has ended, so the folder
// stays when this object goes; at first need, the link folders of runs that
// ended long ago are removed.
class XdgOpenLinks {
public:
    // Whether xdg-open may read the path as another one.
    static bool misread(const QString& path);

    // path itself when xdg-open reads it as it is; else a link with a plain
    // name (same suffix) that points at path. Empty when no such link could
    // be made.
    QString standIn(const QString& path);

private:
    QString folder();
    QString makeLink(const QString& base, const QString& path);

    RunFolder run_;
    int made_ = 0;
};

} // namespace Platform

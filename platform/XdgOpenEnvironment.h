#pragma once

#include <QProcessEnvironment>
#include <QStringList>

class QProcess;

namespace Platform {

// The environment xdg-open is started with. Its generic opener and xdg-mime
// (xdg-utils 1.1.3) join the user's data folder and XDG_DATA_DIRS, turn ":"
// into blanks and split the result as the shell splits words, expanding
// "*", "?" and "[": a folder holding any of them is read as other folders,
// some relative to the working folder, whose desktop entries and defaults
// lists then choose the application. Qt and GIO split these lists at ":"
// only.
class XdgOpenEnvironment {
public:
    // Whether xdg-open reads the data folder as other folders.
    static bool misread(const QString& folder);

    // environment with the XDG_DATA_DIRS entries xdg-open misreads left out
    // (the variable removed when none is left) and XDG_DATA_HOME removed
    // when xdg-open misreads it. leftOut gets "NAME: entry" for each.
    static QProcessEnvironment forOpener(const QProcessEnvironment& environment, QStringList& leftOut);

    // This process's environment less what forOpener leaves out.
    static QProcessEnvironment current();

    // Gives process (xdg-open, or the xdg-mime it asks) this process's
    // environment less what forOpener leaves out, with an info line under
    // where for each entry left out.
    static void applyTo(QProcess& process, const char* where);
};

} // namespace Platform

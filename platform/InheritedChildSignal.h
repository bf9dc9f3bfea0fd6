#pragma once

namespace Platform {

// SIGCHLD as the program found it at its start. Set to SIG_IGN by whatever
// started it, it makes the kernel reap every child itself: waitpid then
// fails with ECHILD, QProcess and the helpers lose their children's
// endings, and a killed child's pid may be reused before it is signalled.
class InheritedChildSignal {
public:
    // Sets SIGCHLD back to SIG_DFL when it is ignored; a handler or the
    // default is left as it is. Called first thing in main.
    static void restoreDefault();
};

} // namespace Platform

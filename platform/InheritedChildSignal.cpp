/*
 * Queries the current SIGCHLD action without changing it, then installs the default only if that
 * query succeeded and found SIG_IGN.
 */
#include "platform/InheritedChildSignal.h"

#include <csignal>

namespace Platform {

void InheritedChildSignal::restoreDefault()
{
    struct sigaction current = {};
    if (::sigaction(SIGCHLD, nullptr, &current) != 0 || current.sa_handler != SIG_IGN)
        return;
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    ::sigaction(SIGCHLD, &defaults, nullptr);
}

} // namespace Platform

/*
 * Keeps one logger, built on first use, for callers to share.
 */
#include "lumora/ExceptionCapturingExecutor.h"

namespace lumora {

logger_t<1>& ExceptionCapturingExecutorBase::executorsLogger()
{
    static logger_t<1> logger("async", "ExceptionCapturingExecutor");
    return logger;
}

} // namespace lumora

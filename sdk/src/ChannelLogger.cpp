/*
 * Both accessors return the same process-wide logger, built on first use.
 */
#include "lumora/ChannelLogger.h"

namespace lumora {

ChannelLogger& channelLogger()
{
    static ChannelLogger logger;
    return logger;
}

ChannelLogger& globalLogger()
{
    return channelLogger();
}

} // namespace lumora

#pragma once

#include <cstdint>

namespace lumora {

// The state of one execution-queue element. Records hold Initial..Removed;
// Finished and Error occur only in results.
enum class ExecutionElementState : std::uint8_t {
    Initial = 0,
    Pending = 1,
    Active = 2,
    Paused = 3,
    InitialPaused = 4,
    Canceled = 5,
    Removed = 6,
    Finished = 7,
    Error = 8,
};

} // namespace lumora

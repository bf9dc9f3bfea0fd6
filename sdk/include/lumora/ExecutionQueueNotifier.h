#pragma once

#include "lumora/ExecutionOperationResult.h"

#include <functional>

namespace lumora {

// Receives the results of one execution-queue element.
using ExecutionQueueNotifier = std::function<void(ExecutionOperationResult)>;

} // namespace lumora

#pragma once

#include "lumora/ExecutionElementState.h"

#include <boost/any.hpp>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace lumora {

// What an element, a check or the queue reports about one element.
struct ExecutionOperationResult {
    ExecutionOperationResult(ExecutionElementState previous, ExecutionElementState current)
        : previousState(previous)
        , state(current)
    {
    }

    ExecutionOperationResult(ExecutionElementState previous, ExecutionElementState current, bool failed)
        : previousState(previous)
        , state(current)
        , error(failed)
    {
    }

    // Reports a product: the previous state equals the state.
    template <class Value,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<Value>, ExecutionElementState>>>
    ExecutionOperationResult(ExecutionElementState current, bool failed, Value&& value)
        : previousState(current)
        , state(current)
        , error(failed)
        , payload(std::forward<Value>(value))
    {
    }

    ExecutionElementState previousState;
    ExecutionElementState state;
    bool error = false;
    boost::any payload;
    // Filled by the queue just before the owner's notification function is called.
    std::optional<std::uint64_t> id;
};

} // namespace lumora

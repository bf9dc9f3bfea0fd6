#pragma once

#include <cstdint>
#include <memory>

namespace lumora {

class BaseExecutionQueue;

// The handle of one queue element. It keeps neither the queue nor the element
// alive; every operation only posts to the queue and does nothing once it is gone.
class ExecutionController {
public:
    ExecutionController(std::uint64_t id, std::weak_ptr<BaseExecutionQueue> queue);

    std::uint64_t id() const noexcept { return id_; }
    void pause();
    void resume();
    void force();
    void cancel();
    void remove();

private:
    std::uint64_t id_;
    std::weak_ptr<BaseExecutionQueue> queue_;
};

} // namespace lumora

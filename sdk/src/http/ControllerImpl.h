/*
 * Offers a shared ExecutionController through the controller interface of the requests queue.
 */
#pragma once

#include "lumora/ExecutionController.h"
#include "lumora/http/HttpRequestsPerformerQueue.h"

#include <memory>

namespace lumora::http {

class ControllerImpl : public HttpRequestsPerformerQueue::Controller {
public:
    explicit ControllerImpl(std::shared_ptr<ExecutionController> controller);

    void cancel() override;
    void force() override;

private:
    // Must not be null, since both overrides dereference it unchecked.
    std::shared_ptr<ExecutionController> controller_;
};

} // namespace lumora::http

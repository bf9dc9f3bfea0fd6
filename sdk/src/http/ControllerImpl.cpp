/*
 * Passes the cancel and force calls of the queue's controller interface on to a shared
 * ExecutionController.
 */
#include "http/ControllerImpl.h"

#include <utility>

namespace lumora::http {

ControllerImpl::ControllerImpl(std::shared_ptr<ExecutionController> controller)
    : controller_(std::move(controller))
{
}

void ControllerImpl::cancel()
{
    controller_->cancel();
}

void ControllerImpl::force()
{
    controller_->force();
}

} // namespace lumora::http

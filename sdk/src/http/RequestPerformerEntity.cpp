/*
 * Holds a response callback together with the performer of its request. Cancelling is passed on to
 * the performer and does nothing when there is none.
 */
#include "lumora/http/RequestPerformerEntity.h"

#include <utility>

namespace lumora::http {

RequestPerformerEntity::RequestPerformerEntity(HttpRequestPerform::Callback responseCallback,
                                               std::shared_ptr<HttpRequestPerform> performer)
    : responseCallback_(std::move(responseCallback))
    , performer_(std::move(performer))
{
}

void RequestPerformerEntity::cancel()
{
    if (performer_)
        performer_->cancel();
}

} // namespace lumora::http

#include "feedback/MessageCenter.h"

namespace Feedback {

MessageCenter::MessageCenter(std::shared_ptr<lumora::http::HttpRequestsPool> pool, Params params, QObject* parent)
    : QObject(parent)
    , pool_(std::move(pool))
    , params_(std::move(params))
{
    logger_.info("created: messages = '", params_.messagesUrl.toStdString(), "', version = ",
        params_.version.toStdString(), ", platform = ", params_.platform.toStdString(),
        ", runCount = ", params_.runCount);
}

MessageCenter::~MessageCenter()
{
    logger_.info("deleted");
}

void MessageCenter::start()
{
    ++startCalls_;
    logger_.info("start");
}

void MessageCenter::reload()
{
    logger_.info("reload: ", params_.messagesUrl.toStdString());
}

} // namespace Feedback

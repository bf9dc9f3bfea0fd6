#include "lumora/http/HttpRequestsPool.h"

#include "lumora/Logger.h"
#include "lumora/MakeSharedHelper.h"

namespace lumora::http {

namespace {

logger_t<1>& poolLogger()
{
    static logger_t<1> logger("http", "HttpRequestsPool");
    return logger;
}

} // namespace

std::shared_ptr<HttpRequestsPool> HttpRequestsPool::create(const HttpApplicationContext& context, std::int64_t count)
{
    return std::make_shared<MakeSharedHelper<HttpRequestsPool>>(context, count);
}

HttpRequestsPool::HttpRequestsPool(const HttpApplicationContext& context, std::int64_t count)
    : context_(context)
    , count_(count)
{
    poolLogger().debugFormat("created, count = %1%", count);
}

HttpRequestsPool::~HttpRequestsPool()
{
    stop();
}

void HttpRequestsPool::stop()
{
    if (stopped_.exchange(true))
        return;
    poolLogger().debug("stopped");
}

} // namespace lumora::http

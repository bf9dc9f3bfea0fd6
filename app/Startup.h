#pragma once

#include "apputils/ApplicationInfo.h"

#include "lumora/http/HttpApplicationContext.h"

#include <boost/asio/executor.hpp>
#include <boost/asio/thread_pool.hpp>

namespace VexaPixshrink {

// The "User-Agent" every request of the program carries.
extern const char* const userAgent;
// The main QML document of the program.
extern const char* const mainQmlUrl;

// The program's identity record.
AppUtils::ApplicationInfo applicationInfo();

// The executor of all HTTP I/O: the pool's, wrapped so that an exception
// escaping a handler is logged on "async" and dropped, and the thread goes on.
boost::asio::executor httpExecutor(boost::asio::thread_pool& pool);

// The HTTP context of the program over httpExecutor(pool), every request
// carrying userAgent.
lumora::http::HttpApplicationContext httpContext(boost::asio::thread_pool& pool);

} // namespace VexaPixshrink

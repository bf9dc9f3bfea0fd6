#pragma once

#include "lumora/ExceptionCapturingExecutor.h"

#include <boost/asio/executor.hpp>
#include <boost/exception/diagnostic_information.hpp>

#include <QtGlobal>

#include <utility>

namespace lumora::test {

// An executor for a test's HTTP stack that runs its tasks as the program's
// does, inside a catch-all; an exception that escapes one ends the test with
// what it was and where it was thrown, where a bare executor ended it in
// std::terminate with no more than its type.
template <class Executor>
boost::asio::executor fatalOnTaskException(Executor inner)
{
    return boost::asio::executor(
        ExceptionCapturingExecutor<Executor>(std::move(inner), [](const boost::exception_ptr& exception) {
            qFatal("exception at an asynchronous task: %s", boost::diagnostic_information(exception, true).c_str());
        }));
}

} // namespace lumora::test

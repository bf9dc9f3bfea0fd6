#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/asio/executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <fstream>
#include <string>
#include <utility>

namespace lumora::http::detail {

// A local file read the way the HTTP streams are read: the open, the reads
// and the close complete through handlers posted to the executor.
class FileStream {
public:
    explicit FileStream(boost::asio::executor executor);
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // handler(error_code): success for a regular file; is_a_directory for a
    // directory, no_such_device for any other kind that is not a regular
    // file, no_such_file_or_directory for any other failure. "/C:/x" opens
    // "C:/x"; every other path is taken as it is.
    template <class Handler>
    void asyncOpen(const std::string& target, Handler&& handler)
    {
        post(std::forward<Handler>(handler), open(target));
    }

    // handler(error_code, bytes): need_buffer when the buffer was filled,
    // eof with the last short piece at the end of the file, io_error with
    // what was read when the read failed before the end, not_connected on a
    // stream that is not open or has failed.
    template <class Handler>
    void asyncRead(boost::asio::mutable_buffer buffer, Handler&& handler)
    {
        std::size_t bytes = 0;
        const auto ec = read(buffer, bytes);
        post(std::forward<Handler>(handler), ec, bytes);
    }

    template <class Handler>
    void asyncClose(Handler&& handler)
    {
        close();
        post(std::forward<Handler>(handler), boost::system::error_code());
    }

    boost::system::error_code open(const std::string& target);
    boost::system::error_code read(boost::asio::mutable_buffer buffer, std::size_t& bytes);
    void close();
    bool isOpen() const { return file_.is_open(); }

    // The path a target opens: a drive-letter target loses its leading "/".
    static std::string pathOf(const std::string& target);

private:
    template <class Handler, class... Values>
    void post(Handler&& handler, Values... values)
    {
        boost::asio::post(executor_,
            [handler = std::forward<Handler>(handler), values...]() mutable { handler(values...); });
    }

    boost::asio::executor executor_;
    std::ifstream file_;
};

} // namespace lumora::http::detail

/*
 * Reads local files as a response body and writes downloaded data to disk. On the reading side,
 * open() turns a URL path into a file name and refuses what is not a regular file; read() then
 * hands out one buffer at a time, and its code tells whether more follows. On the writing side,
 * FileStream opens its file in the constructor, while FileStreamLazy creates a FileStream at the
 * first write and passes calls on to it. The readers return error codes; the writers throw.
 */
#include "lumora/http/detail/FileStream.h"

#include "lumora/Errors.h"
#include "lumora/FileStream.h"
#include "lumora/Files.h"
#include "lumora/http/TransportErrors.h"

#include <boost/assert/source_location.hpp>
#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/errinfo_type_info_name.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>
#include <boost/throw_exception.hpp>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace lumora::http::detail {

FileStream::FileStream(boost::asio::executor executor)
    : executor_(std::move(executor))
{
}

// A file URL's path is percent-encoded ("my%20file.xml").
std::string FileStream::pathOf(const std::string& encoded)
{
    std::string target;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands, so "100%" stays "100%";
        // "%20" becomes one space and i skips its digits.
        if (encoded[i] == '%' && i + 2 < encoded.size() && std::isxdigit(static_cast<unsigned char>(encoded[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(encoded[i + 2]))) {
            target += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            target += encoded[i];
        }
    }
    // A Windows path arrives with a slash before the drive: "/C:/a.xml" becomes "C:/a.xml", while
    // "/tmp/a.xml" is kept.
    if (target.size() > 2 && target[0] == '/' && std::isalpha(static_cast<unsigned char>(target[1]))
        && target[2] == ':')
        return target.substr(1);
    return target;
}

boost::system::error_code FileStream::open(const std::string& target)
{
    file_.clear();
    if (file_.is_open()) {
        // A stream opens once; the failed state makes later reads say so.
        file_.setstate(std::ios::failbit);
        return boost::system::errc::make_error_code(transport_error::no_such_file_or_directory);
    }
    const auto path = pathOf(target);
    // Only a regular file has a body to read: a directory opens and reads as
    // nothing, a FIFO would block the open.
    boost::system::error_code ec;
    const auto status = boost::filesystem::status(path, ec);
    if (!ec && boost::filesystem::is_directory(status))
        return boost::system::errc::make_error_code(transport_error::is_a_directory);
    if (!ec && boost::filesystem::exists(status) && !boost::filesystem::is_regular_file(status))
        return boost::system::errc::make_error_code(transport_error::no_such_device);
    file_.open(path, std::ios::in | std::ios::binary);
    // A failed status query counts as a missing file even if the open itself worked.
    if (!ec && file_.good())
        return {};
    file_.close();
    return boost::system::errc::make_error_code(transport_error::no_such_file_or_directory);
}

boost::system::error_code FileStream::read(boost::asio::mutable_buffer buffer, std::size_t& bytes)
{
    bytes = 0;
    // The short read that reaches the end also sets the fail bit, so one more read reports
    // not_connected, not a second eof.
    if (!file_.is_open() || file_.fail())
        return transport_error::not_connected;
    file_.read(static_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    bytes = static_cast<std::size_t>(file_.gcount());
    // Only the end of the file ends the body; a read that failed (the
    // stream's bad bit) says nothing of what follows.
    if (file_.bad() || (bytes < buffer.size() && !file_.eof()))
        return boost::system::errc::make_error_code(transport_error::io_error);
    // With a 4-byte buffer, a 10-byte file gives 4 and 4 bytes with need_buffer, then 2 with eof;
    // an 8-byte file ends with a read of 0 bytes and eof.
    if (bytes < buffer.size())
        return transport_error::eof;
    return transport_error::need_buffer;
}

void FileStream::close()
{
    file_.close();
    file_.clear();
}

} // namespace lumora::http::detail

namespace lumora {

namespace {

// The file errors of the output streams: "invalid operation" with the file,
// the failing call and, when known, errno and its text.
[[noreturn]] void throwFileError(
    const std::string& path, const char* api, int error, const boost::source_location& location)
{
    auto failure = errors::invalid_operation("invalid operation") << boost::errinfo_file_name(path)
                                                                  << boost::errinfo_api_function(api);
    // The text of errno travels in the type_info_name field. An error of 0 means the cause is
    // unknown, and both fields are left out.
    if (error != 0)
        failure << boost::errinfo_errno(error) << boost::errinfo_type_info_name(std::strerror(error));
    boost::throw_exception(failure, location);
}

} // namespace

FileStream::FileStream(const std::string& path, std::uint64_t offset)
    : path_(path)
{
    // Continues a partial file: with offset 600, a 1000-byte file is cut to 600 bytes and append
    // mode goes on from there. The file has to exist, as resize_file does not create one. Offset 0
    // starts over, since "wb" empties the file.
    if (offset != 0) {
        boost::system::error_code ec;
        boost::filesystem::resize_file(boost::filesystem::path(path), offset, ec);
        if (ec)
            throwFileError(path, "boost::filesystem::resize_file", 0, BOOST_CURRENT_LOCATION);
    }
    int error = 0;
    file_ = dt_fopen(path, offset != 0 ? "ab" : "wb", &error);
    if (!file_)
        throwFileError(path, "dt_fopen", error, BOOST_CURRENT_LOCATION);
    // Without a buffer fwrite hands its bytes to the system at once, so a full disk shows in
    // write() and not later at the close. setvbuf has to come before any other operation on the
    // stream.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
}

std::uint64_t FileStream::write(std::uint64_t size, const void* data)
{
    if (!file_)
        return 0;
    // A stale errno would be reported as the cause, so it is cleared first; if the failing call
    // leaves it at 0, EIO stands in.
    errno = 0;
    const auto written = std::fwrite(data, 1, static_cast<std::size_t>(size), file_.get());
    if (written < size)
        throwFileError(path_, "fwrite", errno != 0 ? errno : EIO, BOOST_CURRENT_LOCATION);
    return written;
}

void FileStream::close()
{
    // From here on write() returns 0 and flush() does nothing.
    file_.reset();
}

void FileStream::flush()
{
    if (!file_)
        return;
    errno = 0;
    if (std::fflush(file_.get()) != 0)
        throwFileError(path_, "fflush", errno != 0 ? errno : EIO, BOOST_CURRENT_LOCATION);
}

boost::shared_ptr<FileStreamLazy> FileStreamLazy::create(const std::string& path, std::uint64_t offset)
{
    return boost::make_shared<FileStreamLazy>(path, offset);
}

FileStreamLazy::FileStreamLazy(std::string path, std::uint64_t offset)
    : path_(std::move(path))
    , offset_(offset)
{
}

std::uint64_t FileStreamLazy::write(std::uint64_t size, const void* data)
{
    // Until the first write the file is neither created nor cut, and a failed open throws from
    // here. stream_ stays set after close(), so a late write gets 0 from the closed stream instead
    // of opening the file again and emptying it.
    if (!stream_)
        stream_ = boost::make_shared<FileStream>(path_, offset_);
    return stream_->write(size, data);
}

void FileStreamLazy::close()
{
    if (stream_)
        stream_->close();
}

void FileStreamLazy::flush()
{
    if (stream_)
        stream_->flush();
}

} // namespace lumora

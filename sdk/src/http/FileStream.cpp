#include "lumora/http/detail/FileStream.h"

#include "lumora/http/TransportErrors.h"

#include <cctype>

namespace lumora::http::detail {

FileStream::FileStream(boost::asio::executor executor)
    : executor_(std::move(executor))
{
}

std::string FileStream::pathOf(const std::string& target)
{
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
    file_.open(pathOf(target), std::ios::in | std::ios::binary);
    if (file_.good())
        return {};
    return boost::system::errc::make_error_code(transport_error::no_such_file_or_directory);
}

boost::system::error_code FileStream::read(boost::asio::mutable_buffer buffer, std::size_t& bytes)
{
    bytes = 0;
    if (file_.fail())
        return transport_error::not_connected;
    file_.read(static_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    bytes = static_cast<std::size_t>(file_.gcount());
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

#pragma once

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/system/errc.hpp>

// The transport's error values by name. Each converts to a
// boost::system::error_code; compare codes with these, never with numbers.
namespace lumora::http::transport_error {

namespace asio_error = boost::asio::error;

// The stream or its owner is gone.
inline constexpr auto bad_descriptor = asio_error::bad_descriptor;
// A second open while one is running.
inline constexpr auto in_progress = asio_error::in_progress;
// An open of a stream that is open already.
inline constexpr auto already_open = asio_error::already_open;
// A proxy broke its protocol.
inline constexpr auto no_protocol_option = asio_error::no_protocol_option;
// A proxy type or reply address type outside the defined ones.
inline constexpr auto operation_not_supported = asio_error::operation_not_supported;
// A body read before the header.
inline constexpr auto not_connected = asio_error::not_connected;
// The body is complete.
inline constexpr auto eof = asio_error::eof;
// Ended by a close.
inline constexpr auto operation_aborted = asio_error::operation_aborted;
inline constexpr auto connection_reset = asio_error::connection_reset;
// The peer closed before its reply was whole (a proxy handshake, a TLS
// handshake); an open never ends with eof, which means a complete body.
inline constexpr auto connection_aborted = asio_error::connection_aborted;
// Given by the download layer when its timer fires.
inline constexpr auto timed_out = asio_error::timed_out;
inline constexpr auto invalid_argument = asio_error::invalid_argument;
// The caller's buffer is full and the body goes on.
// A name that does not resolve, or a probe URL that cannot be used.
inline constexpr auto host_not_found = asio_error::host_not_found;
inline constexpr auto need_buffer = boost::beast::http::error::need_buffer;
// The download stream went away while its open ran.
inline constexpr auto owner_dead = boost::system::errc::owner_dead;
// A local file that cannot be opened for reading.
inline constexpr auto no_such_file_or_directory = boost::system::errc::no_such_file_or_directory;
// A local target that is a directory.
inline constexpr auto is_a_directory = boost::system::errc::is_a_directory;
// A local target that is neither a regular file nor a directory (a device,
// a FIFO, a socket).
inline constexpr auto no_such_device = boost::system::errc::no_such_device;
// A read of a local file that failed before its end.
inline constexpr auto io_error = boost::system::errc::io_error;

} // namespace lumora::http::transport_error

#include <boost/asio/ssl/error.hpp>
#include <boost/system/error_code.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace lumora::http::transport_error {

// The open's own connect time-out (the kernel gave up); a download retries it.
inline bool isOpenTimeout(const boost::system::error_code& ec)
{
    return ec == asio_error::timed_out;
}

// The TLS library met an unexpected record or message in the handshake, as
// from a server that answers before it has seen a whole ClientHello; a
// download retries it.
inline bool isUnexpectedTlsRecord(const boost::system::error_code& ec)
{
    if (ec.category() != boost::asio::error::get_ssl_category())
        return false;
    const auto reason = ERR_GET_REASON(static_cast<unsigned long>(ec.value()));
    return reason == SSL_R_UNEXPECTED_RECORD || reason == SSL_R_UNEXPECTED_MESSAGE;
}

} // namespace lumora::http::transport_error

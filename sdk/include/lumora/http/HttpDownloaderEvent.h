#pragma once

#include <boost/function.hpp>
#include <boost/system/error_code.hpp>

#include <string>

namespace lumora::http {

namespace HttpDownloaderEvent {

// The steps a downloader tells its notification function of.
enum Event {
    Opened = 0,   // the response header is there, or the open failed; false ends with the open's code
    Resumed = 1,  // a parked download was woken; false ends it with success
    Paused = 2,   // a read found the pause flag; false ends with success, true parks
    Redirect = 3, // a redirect response; true follows it
    Finished = 4, // once, with the final code; the answer is ignored
};

} // namespace HttpDownloaderEvent

// Told of every step; the answer decides whether the download goes on.
using HttpDownloaderNotification
    = boost::function<bool(HttpDownloaderEvent::Event, const boost::system::error_code&)>;

// Whether a redirect to target (the resolved address) is followed; asked
// before any request goes there. A refusal ends the download with the
// redirect's status.
using RedirectCheck = boost::function<bool(const std::string& target)>;

} // namespace lumora::http

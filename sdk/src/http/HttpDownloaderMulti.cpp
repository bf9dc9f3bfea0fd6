/*
 * Fetches one resource into an output stream with as many consecutive GET requests as it takes,
 * resuming after breaks. When a request finishes, onFinishEvent either reports a final event or
 * has downloadRange ask for the next bytes. A response is checked by onDownloadEvent and
 * acceptResponse before it is accepted, so that parts of different versions are not joined. The
 * notifier counts the bytes written, and that count plus startOffset_ is the position in the
 * resource. The token holds the mutex and the canceled flag; callbacks share it, so it can outlive
 * this object.
 */
#include "lumora/http/HttpDownloaderMulti.h"

#include "lumora/Errors.h"
#include "lumora/FormatSafe.h"
#include "lumora/OutputStreamNotifier.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpDownloaderImpl.h"
#include "lumora/http/HttpUtils.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/errc.hpp>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace lumora::http {

namespace {

// The names do not follow the enumerators exactly: Resumed is logged as "Download". A value
// outside the enumeration gives "Unknown".
const char* eventName(HttpDownloaderEvent::Event event)
{
    switch (event) {
    case HttpDownloaderEvent::Opened:
        return "Open";
    case HttpDownloaderEvent::Resumed:
        return "Download";
    case HttpDownloaderEvent::Paused:
        return "Pause";
    case HttpDownloaderEvent::Redirect:
        return "Redirect";
    case HttpDownloaderEvent::Finished:
        return "Finish";
    }
    return "Unknown";
}

// The category is compared too, because a number such as 206 is an HTTP status only within the
// HTTP category.
bool isHttpStatus(const boost::system::error_code& ec, int status)
{
    return ec.category() == detail::get_http_category() && ec.value() == status;
}

// Download and Pause may be reported repeatedly; any other event ends the download, and notify
// lets just one of those through.
bool isFinal(HttpDownloaderMulti::Event event)
{
    return event != HttpDownloaderMulti::Download && event != HttpDownloaderMulti::Pause;
}

const char* withOrWithout(const boost::shared_ptr<HttpDownloaderImpl>& downloader)
{
    return downloader ? "with" : "without";
}

const char* trueOrFalse(bool value)
{
    return value ? "true" : "false";
}

// Coding names are case-insensitive in HTTP, so "Identity" passes too.
bool isIdentity(std::string_view coding)
{
    return boost::algorithm::iequals(coding, "identity");
}

} // namespace

// Starting is kept out of the constructor because downloadRange calls shared_from_this, which
// needs an owning shared_ptr. rangeSpan is the distance from the first byte to the last, not a
// length: offset 0 with span 99 asks for bytes 0-99, which is 100 bytes.
boost::shared_ptr<HttpDownloaderMulti> HttpDownloaderMulti::create(const HttpApplicationContext& context,
    const std::string& url, const CookieMap& cookies, const HeaderList& headers,
    boost::shared_ptr<OutputStream> output, EventCallback eventCallback, ProgressCallback progressCallback,
    std::uint64_t startOffset, std::uint64_t rangeSpan, RedirectCheck redirectCheck)
{
    const auto id = downloaderIdCounter.fetch_add(1);
    boost::shared_ptr<HttpDownloaderMulti> self(new HttpDownloaderMulti(context, url, cookies, headers,
        std::move(output), std::move(eventCallback), std::move(progressCallback), startOffset, rangeSpan, id,
        std::move(redirectCheck)));
    // Both callbacks hold a weak pointer, because this object owns the token and the notifier that
    // store them; a shared pointer would form a cycle and keep the destructor from running.
    boost::weak_ptr<HttpDownloaderMulti> weak = self;
    self->token_->handler = [weak](Event event) {
        if (auto downloader = weak.lock())
            downloader->notify(event);
    };
    self->notifier_ = boost::make_shared<OutputStreamNotifier>(self->token_, self->output_, [weak](std::uint64_t total) {
        if (auto downloader = weak.lock())
            downloader->reportProgress(total);
    });
    self->downloadRange(startOffset, rangeSpan == openEnd ? openEnd : startOffset + rangeSpan);
    return self;
}

HttpDownloaderMulti::HttpDownloaderMulti(const HttpApplicationContext& context, const std::string& url,
    const CookieMap& cookies, const HeaderList& headers, boost::shared_ptr<OutputStream> output,
    EventCallback eventCallback, ProgressCallback progressCallback, std::uint64_t startOffset,
    std::uint64_t rangeSpan, std::uint64_t id, RedirectCheck redirectCheck)
    : eventCallback_(std::move(eventCallback))
    , progressCallback_(std::move(progressCallback))
    , redirectCheck_(std::move(redirectCheck))
    , token_(boost::make_shared<AsyncToken>())
    , context_(context)
    , url_(url)
    , cookies_(cookies)
    , headers_(headers)
    , startOffset_(startOffset)
    , output_(std::move(output))
    , rangeSpan_(rangeSpan)
    , id_(id)
    , logger_("http", "HttpDownloaderMulti", reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)))
{
}

// Callbacks keep their own reference to the token, so one that arrives later finds canceled set
// and returns false without touching this object.
HttpDownloaderMulti::~HttpDownloaderMulti()
{
    cancel();
}

// Copies the pointer under the lock, so that the caller's downloader stays alive even if
// downloadRange replaces current_ meanwhile.
boost::shared_ptr<HttpDownloaderImpl> HttpDownloaderMulti::currentDownloader() const
{
    Lock lock(token_->mutex);
    return current_;
}

void HttpDownloaderMulti::pause()
{
    const auto current = currentDownloader();
    logger_.traceFormat("pause %1% downloader", withOrWithout(current));
    if (current)
        current->pause();
}

void HttpDownloaderMulti::resume()
{
    const auto current = currentDownloader();
    logger_.traceFormat("resume %1% downloader", withOrWithout(current));
    if (current)
        current->resume();
}

// Sends no event itself: the running downloader's next event finds canceled set and passes Cancel
// to the token's handler. After a final event the call does nothing.
void HttpDownloaderMulti::cancel()
{
    if (done_)
        return;
    Lock lock(token_->mutex);
    token_->canceled = true;
    canceled_ = true;
    logger_.traceFormat("cancel %1% downloader", withOrWithout(current_));
    if (current_)
        current_->cancel();
}

HeaderList HttpDownloaderMulti::responseHeaders()
{
    const auto current = currentDownloader();
    return current ? current->responseHeaders() : HeaderList();
}

// Accept-Encoding, Range and If-Range are set last, so that they replace values from the context
// or the caller. With first 500 and an open end the Range is "bytes=500-"; with last 999 it is
// "bytes=500-999", both ends included.
HeaderList HttpDownloaderMulti::requestHeaders(std::uint64_t first, std::uint64_t last)
{
    HeaderList headers = loadCookieHeaders(context_.cookieStorage(), url_, appendCookieHeader(context_.headers(), cookies_));
    mergeHeaders(headers, headers_);
    // Offsets count the bytes written, so a ranged request must name bytes of
    // the body as stored.
    setHeader(headers, "Accept-Encoding", "identity");
    if (ranged_) {
        setHeader(headers, "Range",
            "bytes=" + std::to_string(first) + "-" + (last == openEnd ? std::string() : std::to_string(last)));
        // If-Range makes a server whose resource has changed send the whole new body instead of a
        // part. validator_ is empty until an accepted response has supplied one.
        if (!validator_.empty())
            setHeader(headers, "If-Range", validator_);
    }
    return headers;
}

// Starts one request and makes it current_. onFinishEvent gets here with the mutex already held by
// the notification below, so the mutex must let the same thread lock it again.
void HttpDownloaderMulti::downloadRange(std::uint64_t first, std::uint64_t last)
{
    Lock lock(token_->mutex);
    logger_.traceFormat("downloadRange %1%-%2%", first, last);
    // Baseline for onFinishEvent, which counts a round as progress only if the total has grown
    // past it.
    writtenAtRangeStart_ = notifier_->total();
    rangeFirst_ = first;
    rangeLast_ = last;
    // Clears the skip and limit that the previous response may have set; left in place, they would
    // drop or cut bytes of this one.
    notifier_->skip(0);
    notifier_->limit(OutputStreamNotifier::noLimit);
    refused_ = false;
    // The response may rewrite ranged_, while requestRanged_ keeps what was asked; acceptResponse
    // needs the latter to spot a whole body sent in place of a part.
    ranged_ = first != 0 || last != openEnd;
    requestRanged_ = ranged_;

    boost::weak_ptr<HttpDownloaderMulti> weak = shared_from_this();
    HttpDownloaderNotification rangeNotification
        = [weak, token = token_](HttpDownloaderEvent::Event event, const boost::system::error_code& ec) {
              if (!token)
                  return false;
              // Held for the whole of onEvent, so that a cancel from another thread cannot fall in
              // the middle of a decision.
              Lock lock(token->mutex);
              if (token->canceled) {
                  if (token->handler)
                      token->handler(Cancel);
                  return false;
              }
              const auto self = weak.lock();
              return self ? self->onEvent(event, ec) : false;
          };

    auto downloader = boost::make_shared<HttpDownloaderImpl>(context_.executor(), context_.connectionSettings(), url_,
        notifier_, std::move(rangeNotification), context_.cookieStorage(), id_);
    downloader->setMethod(boost::beast::http::verb::get);
    downloader->addHeaders(requestHeaders(first, last));
    downloader->setBandwidth(context_.bandwidth());
    if (redirectCheck_) {
        downloader->setRedirectCheck([weak, token = token_, check = redirectCheck_](const std::string& target) {
            // The caller's check runs before the lock is taken. refused_ makes onFinishEvent end
            // with ErrorDownload; without it the finish could pass for a break and the same
            // redirect be tried again.
            if (check(target))
                return true;
            Lock lock(token->mutex);
            if (const auto self = weak.lock())
                self->refused_ = true;
            return false;
        });
    }
    // The length of the range with both ends counted: 500-999 gives 999 - 500 + 1 = 500.
    if (ranged_)
        downloader->setOption("interruptOnFinishRange", std::to_string(last - first + 1));
    // Set before start, since onDownloadEvent reads the response through current_ and gives up
    // when it is null.
    current_ = downloader;
    downloader->start();
}

bool HttpDownloaderMulti::onEvent(HttpDownloaderEvent::Event event, const boost::system::error_code& ec)
{
    logger_.traceFormat("onEvent '%1%' %2%:%3%", eventName(event), ec, ec.message());
    // A 206 and the end of the stream arrive as failed codes although they are normal here, so
    // they cause no warning.
    if (ec.failed() && !isHttpStatus(ec, 206) && ec != boost::asio::error::eof)
        logWarning(event, ec);
    switch (event) {
    case HttpDownloaderEvent::Opened:
    case HttpDownloaderEvent::Resumed:
        return onDownloadEvent(ec);
    case HttpDownloaderEvent::Paused:
        notify(Pause);
        return true;
    case HttpDownloaderEvent::Redirect:
        return true;
    case HttpDownloaderEvent::Finished:
        return onFinishEvent(ec);
    }
    return false;
}

void HttpDownloaderMulti::logWarning(HttpDownloaderEvent::Event event, const boost::system::error_code& ec)
{
    std::string text = std::string("HttpDownloaderMulti::onEvent: ") + eventName(event) + ": " + ec.category().name()
        + ":" + std::to_string(ec.value()) + "(" + ec.message() + ")\t[" + RedactUrl(url_) + "]";
    if (const auto proxy = current_ ? current_->refusingProxy() : std::string(); !proxy.empty())
        text += "\tproxy " + proxy + " refused the tunnel";
    if (isHttpStatus(ec, 416)) {
        text += "\nstart pos: " + std::to_string(rangeFirst_) + "; end pos " + std::to_string(rangeLast_) + "\n";
        // For an Opened event this runs before onDownloadEvent replaces lastRange_, so it shows
        // the range of the preceding response.
        if (lastRange_)
            text += "last valid range: " + std::to_string(lastRange_->first) + "-" + std::to_string(lastRange_->last)
                + " / " + std::to_string(lastRange_->total);
    }
    logger_.warning(text);
}

// The first Opened or Resumed of a request judges the response; a later one, with opened_ set,
// just reports Download. onFinishEvent clears opened_ for the next request.
bool HttpDownloaderMulti::onDownloadEvent(const boost::system::error_code& ec)
{
    if (opened_) {
        notify(Download);
        return true;
    }
    // lastRead_ still set here means that an earlier response already reached the resource's last
    // byte, so nothing is taken from this one.
    if (lastRead_ || !current_)
        return false;
    const auto headers = current_->responseHeaders();
    const bool partial = isHttpStatus(ec, 206) && current_->responseRead();
    // Content-Range means a part only in a 206; in a 200 it says nothing.
    lastRange_ = partial ? ParseContentRange(headers) : ContentRange();
    // openEnd stands for an unknown length.
    contentSize_ = ReadContentLength(headers).value_or(openEnd);
    // Read ahead of the error return below, because the 416 branch of onFinishEvent uses this
    // size.
    unsatisfiedSize_ = ParseUnsatisfiedRange(headers);
    logger_.traceFormat("onDownloadEvent: <range: %1%-%2%(total: %3%, %4%) content size: %5%>", lastRange_->first,
        lastRange_->last, lastRange_->total, lastRange_->valid ? "valid" : "not valid", contentSize_);
    // Without a valid range the body counts as the whole resource, so its clean end means Finish.
    // A range of 500-999 out of 1000 marks the end as reached; onFinishEvent takes the mark back
    // if the request broke before that byte.
    if (!lastRange_->valid)
        ranged_ = false;
    else if (lastRange_->last == lastRange_->total - 1)
        lastRead_ = true;
    opened_ = true;

    if (ec.failed() && !partial)
        return false;
    if (!acceptResponse(headers, partial)) {
        refused_ = true;
        return false;
    }
    if (partial) {
        // A part, also when no range was asked for: its clean end is a break
        // unless it reaches the resource's end, and nothing past its last byte
        // is written.
        ranged_ = true;
        // The limit applies to the running total since startOffset_, not to this response alone:
        // with startOffset_ 100 and a range of 600-999 it is 999 + 1 - 100 = 900.
        notifier_->limit(lastRange_->last + 1 - startOffset_);
    }
    // Only the first accepted response announces Download here; follow-up ranges open silently. A
    // totalSize_ of 0 means unknown and turns off the clamping in onFinishEvent.
    if (firstOpen_) {
        firstOpen_ = false;
        notify(Download);
        totalSize_ = lastRange_->valid ? lastRange_->total : 0;
    }
    return true;
}

// Decides whether this body may continue what is already written. A false return makes the caller
// set refused_, which ends the download instead of retrying it.
bool HttpDownloaderMulti::acceptResponse(const HeaderList& headers, bool partial)
{
    const auto etag = getHeaderValue(headers, "ETag");
    const auto modified = getHeaderValue(headers, "Last-Modified");
    // A weak ETag does not promise identical bytes and may not be used in If-Range, so
    // Last-Modified takes its place.
    const bool strongEtag = !etag.empty() && !boost::algorithm::starts_with(etag, "W/");
    boost::optional<std::uint64_t> size;
    if (partial && lastRange_->valid)
        size = lastRange_->total;
    else if (!partial && contentSize_ != openEnd)
        size = contentSize_;

    const auto refuse = [&](const char* why) {
        logger_.warningFormat("HttpDownloaderMulti: %1% [%2%]", why, RedactUrl(url_));
        return false;
    };
    // Offsets count stored bytes: a coded body would be decoded to any size
    // and written at offsets that are not the resource's. Every field counts,
    // and a list that cannot be read may name any coding.
    const auto coding = GetJoinedHeaderValues(headers, "Content-Encoding");
    const auto codings = ReadTokenList(coding);
    if (!codings || !std::all_of(codings->begin(), codings->end(), isIdentity))
        return refuse("a response with a content coding");
    if (!TransferCodingsAreUndone(headers))
        return refuse("a response with a transfer coding other than chunked");
    // 500-999 out of 1000 holds; 500-1000 out of 1000 does not, as the last byte has index 999.
    const bool rangeHolds
        = lastRange_->valid && lastRange_->first <= lastRange_->last && lastRange_->last < lastRange_->total;
    if (partial && !rangeHolds)
        return refuse("a partial response without a valid Content-Range");
    // Bytes are written at the current position, so 400-999 in answer to a request from 500 would
    // repeat 100 bytes.
    if (partial && lastRange_->first != rangeFirst_)
        return refuse("a partial response that does not start at the requested byte");
    // Read as the transport reads the fields; a form it would not take is
    // unknown, so refused.
    if (partial && findHeader(headers, "Content-Length") != headers.end()
        && ReadContentLength(headers) != lastRange_->last - lastRange_->first + 1)
        return refuse("a partial response whose Content-Length is not its range's");

    const bool written = notifier_ && notifier_->total() != 0;
    // Only bytes already written tie the download to one version. With none written, a changed
    // resource is accepted and its identity replaces the stored one below.
    if (resourceKnown_ && written) {
        // Compares the same kind of validator as was stored. For a part, size has a value because
        // rangeHolds was checked above. A whole body must meet more: an equal validator and two
        // known, equal sizes, since its beginning is dropped in favour of the bytes already held.
        const auto& current = validatorIsEtag_ ? etag : modified;
        if (partial) {
            // A 206 answered the If-Range, so its validator, when it sends one, matches.
            if ((!validator_.empty() && !current.empty() && current != validator_)
                || (resourceSize_ && *size != *resourceSize_))
                return refuse("the resource changed between requests");
        } else if (requestRanged_ && (current != validator_ || !size || !resourceSize_ || *size != *resourceSize_)) {
            return refuse("the resource changed between requests");
        }
    }
    if (!partial && requestRanged_) {
        // The whole resource where its rest was asked for: start again from its
        // first byte and drop what is already written.
        if (rangeSpan_ != openEnd)
            return refuse("the whole resource where one range was asked for");
        // The new body begins at byte 0: with startOffset_ 100 and 400 bytes written, its first
        // 500 bytes are dropped and writing goes on at byte 500.
        notifier_->skip(startOffset_ + notifier_->total());
    }
    if (!resourceKnown_ || !written) {
        resourceKnown_ = true;
        validatorIsEtag_ = strongEtag;
        validator_ = strongEtag ? etag : modified;
        resourceSize_ = size;
    }
    return true;
}

// Ends the download or starts the next request. The checks do not return early, so several may
// call decide; notify passes on just the first final event, which makes their order their
// priority, with Cancel first.
bool HttpDownloaderMulti::onFinishEvent(const boost::system::error_code& ec)
{
    opened_ = false;
    // notifier_ is released once the download has ended, so a late finish is ignored.
    if (!notifier_)
        return false;
    const bool eof = ec == boost::asio::error::eof;
    const auto written = notifier_->total();
    const bool progressed = written > writtenAtRangeStart_;
    logger_.traceFormat("onFinishEvent: <stream written bytes: %1%, downloaded bytes: %2%, errors count: %3%, eof: "
                        "%4%, canceled: %5%, ec: %6%, %7%>",
        written, writtenAtRangeStart_, noProgressRounds_, trueOrFalse(eof), trueOrFalse(canceled_), ec, ec.message());
    // The third round in a row without a new byte ends the download below. A single written byte
    // resets the count, so a transfer that keeps breaking can still go on.
    noProgressRounds_ = progressed ? 0 : noProgressRounds_ + 1;

    // The first byte still needed: startOffset_ 100 with 400 bytes written gives 500.
    const auto position = startOffset_ + written;
    bool decided = false;
    const auto decide = [&](Event event) {
        decided = true;
        notify(event);
    };
    if (ec == boost::asio::error::operation_aborted || canceled_)
        decide(Cancel);
    if (ec.category() == errors::dt_category())
        decide(ErrorFile);
    // A file: source that could not be read: the output is not at fault.
    if (ec == boost::system::errc::io_error)
        decide(ErrorDownload);
    if (refused_)
        decide(ErrorDownload);
    if (notifier_->overran()) {
        logger_.warningFormat(
            "HttpDownloaderMulti: a partial response longer than its Content-Range [%1%]", RedactUrl(url_));
        decide(ErrorDownload);
    }
    // A status without a response header of the site is a proxy's refusal
    // of the tunnel: it says nothing of the resource.
    const bool siteStatus = ec.category() == detail::get_http_category() && current_ && current_->responseRead();
    if (ec.category() == detail::get_http_category() && !siteStatus)
        decide(ErrorDownload);
    if (siteStatus && ec.value() == 416) {
        // The resource ends at or before the requested byte. What is held is
        // whole only when it is exactly a size known from an earlier answer or
        // from the 416 itself (the two agreeing); more is not the resource.
        // Without a size, only an empty resource asked for from its first byte is.
        const bool agree = !resourceSize_ || !unsatisfiedSize_ || *resourceSize_ == *unsatisfiedSize_;
        const auto size = resourceSize_ ? resourceSize_ : unsatisfiedSize_;
        // With 500 bytes held and a known size of 500 this is Finish; a 416 that names 400
        // disagrees and gives ErrorDownload. An open-ended resume can also end here: undecided at
        // position 1000, it asks for "bytes=1000-" and the 416 settles it.
        decide(agree && position == size.value_or(0) ? Finish : ErrorDownload);
    }
    // After a ranged answer a clean end is not enough, because further ranges may follow.
    if (eof && !ranged_)
        decide(Finish);
    // A 206 to a request without a range is whole only when it ends the resource.
    if (eof && ranged_ && !requestRanged_ && lastRange_ && position == lastRange_->total)
        decide(Finish);
    // A clean close mid-body is a break like a reset: the next request resumes.
    const auto partialMessage = boost::beast::http::make_error_code(boost::beast::http::error::partial_message);
    if (ec.category() == partialMessage.category() && ec != partialMessage)
        decide(ErrorDownload);
    if (noProgressRounds_ > 2)
        decide(ErrorDownload);

    // A request that broke before the last byte must be able to resume it.
    if (lastRead_ && lastRange_ && lastRange_->valid && position < lastRange_->total)
        lastRead_ = false;

    auto last = rangeSpan_ == openEnd ? openEnd : position + rangeSpan_;
    // Keeps the next range inside the resource and takes a small remainder along: with a total of
    // 10000 and last at 9000, the difference of 1000 is within 1024, so last becomes 9999 and
    // saves a request for 999 bytes.
    if (totalSize_ != 0 && last != openEnd) {
        last = std::min(last, totalSize_ - 1);
        if (totalSize_ - last <= 1024)
            last = totalSize_ - 1;
    }
    logger_.traceFormat("onFinishEvent: <start position: %1% end position: %2% total size: %3% last read: %4%>",
        position, last, totalSize_, trueOrFalse(lastRead_));
    // Once the final range is written, the clamp puts last below position: position 1000 of 1000
    // gives last 999. If a check above has already sent a final event, notify drops this one.
    if (last < position && lastRead_) {
        notify(Finish);
        notifier_.reset();
        return true;
    }
    if (!decided) {
        downloadRange(position, last);
        return true;
    }
    notifier_.reset();
    return true;
}

// The closing progress goes out before Finish. exchange tests and sets done_ in one step, so only
// one final event reaches the caller even if two threads bring one.
void HttpDownloaderMulti::notify(Event event)
{
    if (done_)
        return;
    if (event == Finish && notifier_ && progressCallback_)
        progressCallback_(startOffset_ + notifier_->total(), progressSize());
    if (isFinal(event) && done_.exchange(true))
        return;
    if (eventCallback_)
        eventCallback_(event);
}

// The notifier's total starts at startOffset_, so adding the offset gives the caller a position in
// the whole resource.
void HttpDownloaderMulti::reportProgress(std::uint64_t total)
{
    if (progressCallback_)
        progressCallback_(startOffset_ + total, progressSize());
}

std::uint64_t HttpDownloaderMulti::progressSize() const
{
    // The whole resource's size, as the first accepted response gave it; a
    // ranged answer's Content-Length is only the rest.
    if (resourceSize_)
        return *resourceSize_;
    // The caller gets openEnd when the size is unknown.
    return ranged_ ? openEnd : contentSize_;
}

} // namespace lumora::http

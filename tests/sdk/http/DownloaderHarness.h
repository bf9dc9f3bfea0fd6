#pragma once

// Runs HttpDownloaderImpl the way its users do and records what it reports:
// every event, write and flush on one timeline, in order.

#include "StreamDriver.h"

#include "lumora/OutputStream.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpDownloaderImpl.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::test {

using lumora::http::HttpDownloaderEvent::Event;

inline const char* eventName(Event event)
{
    switch (event) {
    case Event::Opened: return "Opened";
    case Event::Resumed: return "Resumed";
    case Event::Paused: return "Paused";
    case Event::Redirect: return "Redirect";
    case Event::Finished: return "Finished";
    }
    return "?";
}

class Timeline {
public:
    struct Entry {
        std::string what; // an event name, "write" or "flush"
        ErrorCode ec;     // of an event
        std::size_t bytes = 0; // of a write
    };

    void add(Entry entry)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        entries_.push_back(std::move(entry));
        changed_.notify_all();
    }
    std::vector<Entry> entries() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return entries_;
    }
    // The event names, writes and flushes in order; consecutive writes as one
    // "write".
    std::vector<std::string> steps() const
    {
        std::vector<std::string> out;
        for (const auto& entry : entries())
            if (out.empty() || entry.what != "write" || out.back() != "write")
                out.push_back(entry.what);
        return out;
    }
    int count(const std::string& what) const
    {
        int n = 0;
        for (const auto& entry : entries())
            n += entry.what == what;
        return n;
    }
    // The code of the first Finished; waits for it within the bound.
    ErrorCode finished(std::chrono::milliseconds wait = driverBound)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        const auto found = [&] {
            for (const auto& entry : entries_)
                if (entry.what == "Finished")
                    return true;
            return false;
        };
        if (!changed_.wait_for(guard, wait, found)) {
            ADD_FAILURE() << "no Finished within the bound";
            return {};
        }
        for (const auto& entry : entries_)
            if (entry.what == "Finished")
                return entry.ec;
        return {};
    }
    bool waitFor(const std::string& what, std::chrono::milliseconds wait = driverBound)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        return changed_.wait_for(guard, wait, [&] {
            for (const auto& entry : entries_)
                if (entry.what == what)
                    return true;
            return false;
        });
    }
    // Bytes written after the first Finished.
    std::size_t bytesAfterFinished() const
    {
        std::size_t bytes = 0;
        bool after = false;
        for (const auto& entry : entries()) {
            after = after || entry.what == "Finished";
            if (after)
                bytes += entry.bytes;
        }
        return bytes;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
};

// Keeps every byte and puts writes and flushes on the timeline.
class RecordingSink : public OutputStream {
public:
    explicit RecordingSink(std::shared_ptr<Timeline> timeline) : timeline_(std::move(timeline)) {}

    std::uint64_t write(std::uint64_t size, const void* data) override
    {
        if (onWrite)
            onWrite(size);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            bytes_.append(static_cast<const char*>(data), size);
        }
        timeline_->add({"write", {}, static_cast<std::size_t>(size)});
        return size;
    }
    void close() override { timeline_->add({"close", {}, 0}); }
    void flush() override { timeline_->add({"flush", {}, 0}); }

    std::string bytes() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return bytes_;
    }

    // Runs before a write is taken; may throw.
    std::function<void(std::uint64_t)> onWrite;

private:
    std::shared_ptr<Timeline> timeline_;
    mutable std::mutex mutex_;
    std::string bytes_;
};

// One download: its settings, sink, timeline and answers to the events.
struct Download {
    explicit Download(const boost::asio::executor& executor, std::string url,
        std::shared_ptr<http::HttpConnectionSettings> connectionSettings = nullptr)
        : settings(connectionSettings ? std::move(connectionSettings)
                                      : std::make_shared<http::HttpConnectionSettings>())
    {
        settings->openTimeout = std::chrono::seconds(10);
        settings->readTimeout = std::chrono::seconds(10);
        output = sink;
        create(executor, std::move(url));
    }

    // A new downloader over the fields as they stand.
    void create(const boost::asio::executor& executor, std::string url,
        boost::shared_ptr<http::CookieStorage> cookies = nullptr)
    {
        downloader = boost::make_shared<http::HttpDownloaderImpl>(executor, settings, url, output,
            [timeline = timeline, answer = answer](Event event, const ErrorCode& ec) {
                timeline->add({eventName(event), ec, 0});
                return *answer ? (*answer)(event, ec) : true;
            },
            std::move(cookies));
    }

    // Decides the answer to each event (true when unset).
    void answerWith(std::function<bool(Event, const ErrorCode&)> function) { *answer = std::move(function); }

    std::shared_ptr<http::HttpConnectionSettings> settings;
    std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
    boost::shared_ptr<RecordingSink> sink = boost::make_shared<RecordingSink>(timeline);
    boost::shared_ptr<OutputStream> output;
    std::shared_ptr<std::function<bool(Event, const ErrorCode&)>> answer
        = std::make_shared<std::function<bool(Event, const ErrorCode&)>>();
    boost::shared_ptr<http::HttpDownloaderImpl> downloader;
};

} // namespace lumora::test

// Download speed of HttpDownloaderImpl against curl, both fetching 256 MiB
// from an in-process server over HTTP and HTTPS; prints both speeds, their
// ratio and the peak resident set size.

#include "LoopbackServer.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TestCa.h"

#include "lumora/ExceptionCapturingExecutor.h"
#include "lumora/LogSetup.h"
#include "lumora/OutputStream.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpDownloaderImpl.h"
#include "lumora/http/TransportErrors.h"

#include <boost/asio/thread_pool.hpp>
#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <random>
#include <string>

namespace {

using namespace lumora;
using namespace lumora::test;

// Both clients fetch the same content from the same two LoopbackServer instances, one plain and
// one with TLS, so the ratio compares the clients and not the servers. main makes one random block
// that both servers share, then for each scheme runs the downloader to its end before curl starts,
// and hands the two Result values to report. The downloader works asynchronously: its event
// callback fulfils a promise while the main thread waits on the future. The servers run inside
// this process, so the peak memory printed at the end includes them.
constexpr std::size_t blockSize = 1 << 20;
// 256 blocks of 1 MiB make 268,435,456 bytes, which is both the Content-Length sent and the count
// a good download has to reach.
constexpr std::size_t blocks = 256;

// Counts the bytes and keeps nothing.
class CountingSink : public OutputStream {
public:
    // Adding up sizes keeps the disk out of the measurement, as curl's /dev/null does, and gives a
    // total to check at the end.
    std::uint64_t write(std::uint64_t size, const void*) override
    {
        bytes += size;
        return size;
    }
    void close() override {}
    void flush() override {}
    std::uint64_t bytes = 0;
};

// The fixed seed yields the same bytes in each run of the program. Each character keeps the low
// byte of one 64-bit draw.
std::string randomBlock()
{
    std::mt19937_64 random(42);
    std::string block(blockSize, '\0');
    for (auto& c : block)
        c = static_cast<char>(random());
    return block;
}

// The script serves one request per connection and then closes it. The lambda shares ownership of
// the block, so copies of the script do not copy the megabyte. An empty request or a failed write
// ends it early.
LoopbackServer::Script sendResource(std::shared_ptr<const std::string> block)
{
    return [block](LoopbackServer::Peer& peer) {
        if (peer.readRequest().empty())
            return;
        const std::string header
            = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(blockSize * blocks) + "\r\n\r\n";
        if (!peer.write(header))
            return;
        for (std::size_t i = 0; i < blocks; ++i)
            if (!peer.write(*block))
                return;
        peer.close();
    };
}

struct Result {
    bool ok = false;
    double bytesPerSecond = 0;
    std::string error;
};

Result downloadWithLumora(const boost::asio::executor& executor, const std::string& url)
{
    auto settings = std::make_shared<http::HttpConnectionSettings>();
    const auto sink = boost::make_shared<CountingSink>();
    // The callback owns a share of the promise, so a Finished event that comes after the timeout
    // below still finds it alive.
    auto finished = std::make_shared<std::promise<boost::system::error_code>>();
    auto future = finished->get_future();
    const auto downloader = boost::make_shared<http::HttpDownloaderImpl>(executor, settings, url, sink,
        [finished](http::HttpDownloaderEvent::Event event, const boost::system::error_code& ec) {
            if (event == http::HttpDownloaderEvent::Finished)
                finished->set_value(ec);
            return !(event == http::HttpDownloaderEvent::Opened && ec);
        },
        nullptr);
    const auto began = std::chrono::steady_clock::now();
    downloader->start();
    if (future.wait_for(std::chrono::minutes(5)) != std::future_status::ready)
        return {false, 0, "no end within 5 minutes"};
    const auto ec = future.get();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    // Success takes both the eof code and the exact byte count; an eof after 100 MiB is reported
    // as a failure together with the count.
    if (ec != http::transport_error::eof || sink->bytes != blockSize * blocks)
        return {false, 0, ec.message() + ", " + std::to_string(sink->bytes) + " bytes"};
    return {true, static_cast<double>(sink->bytes) / took.count(), {}};
}

Result downloadWithCurl(const std::string& url, const std::string& caFile)
{
    TempDir dir;
    // With -s and the body sent to /dev/null, standard output holds just the average speed in
    // bytes per second, which std::stod reads below.
    const auto run
        = runTool({"curl", "-s", "-o", "/dev/null", "-w", "%{speed_download}", "--cacert", caFile, url}, dir);
    if (run.exitCode != 0)
        return {false, 0, "curl exit " + std::to_string(run.exitCode) + " " + run.err};
    return {true, std::stod(run.out), {}};
}

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so one division by 1024 makes it MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(const char* scheme, const Result& ours, const Result& curl)
{
    // A ratio needs both speeds, so one failure replaces the whole row with the state of both
    // sides.
    if (!ours.ok || !curl.ok) {
        std::printf("%-5s failed: downloader %s; curl %s\n", scheme, ours.ok ? "ok" : ours.error.c_str(),
            curl.ok ? "ok" : curl.error.c_str());
        return;
    }
    constexpr double mib = 1024.0 * 1024.0;
    std::printf("%-5s downloader %8.1f MiB/s   curl %8.1f MiB/s   ratio %.2f\n", scheme, ours.bytesPerSecond / mib,
        curl.bytesPerSecond / mib, ours.bytesPerSecond / curl.bytesPerSecond);
}

} // namespace

int main()
{
    // As in the application: trace and debug records are filtered out.
    constexpr int info = 2;
    boost::log::core::get()->set_filter(
        [](const boost::log::attribute_value_set& values) { return channelLevelFilter(values, info); });
    TestCa ca;
    const auto block = std::make_shared<const std::string>(randomBlock());
    LoopbackServer plain(sendResource(block));
    LoopbackServer tls(sendResource(block), ca.serverContext({"IP:127.0.0.1"}));

    boost::asio::thread_pool pool(1);
    const boost::asio::executor executor(
        ExceptionCapturingExecutor<boost::asio::thread_pool::executor_type>(pool.get_executor()));

    std::printf("256 MiB (a 1 MiB random block repeated) from 127.0.0.1\n");
    for (const auto& [scheme, server] : {std::pair<const char*, LoopbackServer*>{"http", &plain}, {"https", &tls}}) {
        const auto url = std::string(scheme) + "://127.0.0.1:" + server->portText() + "/resource";
        const auto ours = downloadWithLumora(executor, url);
        const auto curl = downloadWithCurl(url, ca.certificateFile());
        report(scheme, ours, curl);
    }
    std::printf("peak RSS %.1f MiB\n", peakRssMiB());
    // Waits for the work left in the pool before the servers and the pool are destroyed.
    pool.join();
    return 0;
}

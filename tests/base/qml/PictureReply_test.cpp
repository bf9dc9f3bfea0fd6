// Feed pictures through the program's network access: an AnimatedImage in an
// engine with the picture factory, against loopback servers that redirect,
// send too much or send too slowly.
#include "base/qml/PictureCache.h"
#include "base/qml/PictureNetworkAccessManager.h"
#include "base/qml/PictureNetworkAccessManagerFactory.h"
#include "base/qml/PictureReply.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TempDir.h"
#include "TestCa.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using Base::Qml::PictureCache;
using Base::Qml::PictureReply;
using lumora::test::LoopbackServer;
using namespace std::chrono_literals;

constexpr int statusReady = 1;
constexpr int statusLoading = 2;
constexpr int statusError = 3;

std::string png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(QStringLiteral("#3F66FF")));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Two frames of one pixel each, 100 ms apart.
std::string twoFrameGif()
{
    const std::string frame("\x21\xF9\x04\x00\x0A\x00\x00\x00"
                            "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                            "\x02\x02\x44\x01\x00",
        23);
    return std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 19) + frame + frame + ";";
}

LoopbackServer::Answer redirect(int status, const std::string& location)
{
    return {status, "", {{"Location", location}}};
}

LoopbackServer::Answer picture(std::string body, const char* type = "image/png")
{
    return {200, std::move(body), {{"Content-Type", type}}};
}

std::size_t countTarget(const LoopbackServer& server, const std::string& target)
{
    std::size_t count = 0;
    for (const std::string& request : server.requests())
        count += request.rfind("GET " + target + " ", 0) == 0 ? 1 : 0;
    return count;
}

// Zeros of the given size, gzipped a mebibyte at a time: the zeros are never
// held whole.
std::string gzippedZeros(std::size_t size)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    std::size_t left = size;
    int result = Z_OK;
    do {
        const std::size_t step = std::min(left, zeros.size());
        left -= step;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(step);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    } while (left > 0);
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : std::string();
}

// The process's peak resident memory in KiB (VmHWM), or -1.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Lowers the peak to what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Outcome {
    int status = statusLoading;
    qint64 longestStallMs = 0;
    // The highest frame shown within 600 ms after the picture was ready.
    int lastFrame = -1;
};

class PictureReplyTest : public ::testing::Test {
protected:
    PictureReplyTest()
    {
        engine.setNetworkAccessManagerFactory(&factory);
        const std::string local = png(8, 8);
        QFile file(QString::fromStdString((dir / "local.png").string()));
        file.open(QIODevice::WriteOnly);
        file.write(local.data(), static_cast<qint64>(local.size()));
    }

    QString url(const std::string& target) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(QString::fromStdString(target));
    }

    // Shows the address in an AnimatedImage until it is ready or failed, at
    // most 20 s, and measures the longest time the event loop stood still.
    Outcome show(const QString& address) { return show(engine, address); }

    Outcome show(QQmlEngine& on, const QString& address)
    {
        QQmlComponent component(&on);
        component.setData("import QtQuick 2.15\nAnimatedImage { cache: false; asynchronous: true }", QUrl());
        std::unique_ptr<QObject> image(component.create());
        EXPECT_NE(image, nullptr) << component.errorString().toStdString();
        if (!image)
            return {};
        QElapsedTimer sinceTick;
        Outcome outcome;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            outcome.longestStallMs = std::max(outcome.longestStallMs, sinceTick.restart());
        });
        sinceTick.start();
        ticker.start(10);
        image->setProperty("source", address);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            outcome.status = image->property("status").toInt();
            if (outcome.status != statusLoading)
                break;
        }
        outcome.longestStallMs = std::max(outcome.longestStallMs, sinceTick.elapsed());
        if (outcome.status == statusReady) {
            clock.restart();
            while (clock.elapsed() < 600) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                outcome.lastFrame = std::max(outcome.lastFrame, image->property("currentFrame").toInt());
            }
        }
        return outcome;
    }

    // One reply of the program's network access, run to its end (at most
    // 20 s); the error it ended with.
    QNetworkReply::NetworkError fetch(const QUrl& address, std::chrono::milliseconds limit = PictureReply::timeLimit)
    {
        Base::Qml::PictureNetworkAccessManager manager(cache, limit);
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(address)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 20000));
        return reply->error();
    }

    lumora::test::LogCapture log;
    lumora::test::TempDir dir;
    PictureCache cache;
    Base::Qml::PictureNetworkAccessManagerFactory factory{cache};
    QQmlEngine engine;
    std::map<std::string, LoopbackServer::Answer> answers = {
        {"/ok.png", picture(png(16, 16))},
        {"/to-file", redirect(302, "file://" + (dir / "local.png").string())},
        {"/to-fifo", redirect(302, "file://" + (dir / "fifo").string())},
        {"/to-data",
            redirect(307, "data:image/png;base64," + QByteArray::fromStdString(png(4, 4)).toBase64().toStdString())},
        {"/to-resource", redirect(302, "qrc:/qt-project.org/qmessagebox/images/qtlogo-64.png")},
        {"/no-host", redirect(302, "https:///ok.png")},
        {"/relay-302", redirect(302, "/ok.png")},
        {"/relay-307", redirect(307, "/ok.png")},
        {"/loop", redirect(302, "/loop")},
        {"/big.png", picture(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(PictureReply::maxBytes, 'x'))},
        {"/once.png", picture(png(24, 24))},
        {"/two.gif", picture(twoFrameGif(), "image/gif")},
    };
    std::unique_ptr<LoopbackServer> server = std::make_unique<LoopbackServer>(
        LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(answers));
};

// A redirect to a local file made the GUI thread read it, and to a FIFO it
// blocked the GUI thread for ever.
TEST_F(PictureReplyTest, RedirectsLeadOnlyToTheWeb)
{
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Should the FIFO ever be opened, a writer ends the wait after 8 s.
    std::atomic<bool> done{false};
    std::thread unblocker([&] {
        const auto start = std::chrono::steady_clock::now();
        while (!done) {
            std::this_thread::sleep_for(50ms);
            if (std::chrono::steady_clock::now() - start < 8s)
                continue;
            const int fd = ::open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    // A refused target is never requested: its line is the refusal, not
    // what a transport made of it.
    const struct {
        const char* target;
        int status;
        std::string line; // the picture's one line, or empty for none
    } cases[] = {
        {"/to-file", statusError, "redirect to file://" + (dir / "local.png").string() + " refused"},
        {"/to-fifo", statusError, "redirect to file://" + (dir / "fifo").string() + " refused"},
        {"/to-data", statusError, "redirect to data:image/png;base64,"},
        {"/to-resource", statusError, "redirect to qrc:/qt-project.org/qmessagebox/images/qtlogo-64.png refused"},
        {"/no-host", statusError, "redirect to https:///ok.png refused"},
        {"/loop", statusError, "more than 5 redirects"},
        {"/relay-302", statusReady, ""},
        {"/relay-307", statusReady, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        log.clear();
        const Outcome outcome = show(url(c.target));
        EXPECT_EQ(outcome.status, c.status);
        // Generous for a loaded machine; the FIFO held it until the writer came.
        EXPECT_LT(outcome.longestStallMs, 5000);
        const auto lines = log.containing(url(c.target).toStdString() + ": ");
        ASSERT_EQ(lines.size(), c.line.empty() ? 0u : 1u);
        if (!c.line.empty()) {
            EXPECT_NE(lines[0].message.find(c.line), std::string::npos) << lines[0].message;
        }
    }
    EXPECT_LE(countTarget(*server, "/loop"), static_cast<std::size_t>(PictureReply::maxRedirects) + 1);
    done = true;
    unblocker.join();
}

TEST_F(PictureReplyTest, HttpsIsNeverLedToPlainHttp)
{
    lumora::test::TestCa authority;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QSslConfiguration before = tls;
    tls.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(authority.certificateFile())));
    QSslConfiguration::setDefaultConfiguration(tls);
    const std::map<std::string, LoopbackServer::Answer> secure = {
        {"/ok.png", picture(png(16, 16))},
        {"/down", redirect(302, url("/ok.png").toStdString())},
        {"/across", redirect(302, "/ok.png")},
    };
    LoopbackServer tlsServer(LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(secure),
        authority.serverContext({"IP:127.0.0.1"}));
    const QString base = QStringLiteral("https://127.0.0.1:%1").arg(tlsServer.port());
    EXPECT_EQ(show(base + QStringLiteral("/ok.png")).status, statusReady);
    EXPECT_EQ(show(base + QStringLiteral("/across")).status, statusReady);
    EXPECT_EQ(show(base + QStringLiteral("/down")).status, statusError);
    EXPECT_EQ(countTarget(*server, "/ok.png"), 0u);
    QSslConfiguration::setDefaultConfiguration(before);
}

// What the bytes hold is checked where they are decoded (the feed picture
// tests); here only their number.
TEST_F(PictureReplyTest, TooManyBytesAreRefusedAndNotKept)
{
    EXPECT_EQ(show(url("/big.png")).status, statusError);
    EXPECT_EQ(cache.totalBytes(), 0);
}

// Qt asked for gzip by itself and inflated the answer before the limit saw
// it: a few hundred kilobytes of gzip became a quarter gibibyte in memory.
TEST_F(PictureReplyTest, OnlyUnencodedPicturesAreTaken)
{
    constexpr std::size_t bombSize = std::size_t{256} << 20;
    const std::string bomb = gzippedZeros(bombSize);
    ASSERT_FALSE(bomb.empty());
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    const std::string small = png(16, 16);
    const struct {
        const char* target;
        const char* encoding; // Content-Encoding, or empty for none
        std::string body;
        QNetworkReply::NetworkError error;
    } cases[] = {
        {"/bomb.png", "gzip", bomb, QNetworkReply::ContentAccessDenied},
        {"/gzip.png", "gzip", lumora::test::gzipBody(small), QNetworkReply::ContentAccessDenied},
        {"/deflate.png", "deflate", lumora::test::deflateBody(small), QNetworkReply::ContentAccessDenied},
        {"/br.png", "br", small, QNetworkReply::ContentAccessDenied},
        {"/identity.png", "Identity", small, QNetworkReply::NoError},
        {"/plain.png", "", small, QNetworkReply::NoError},
    };
    std::map<std::string, LoopbackServer::Answer> encoded;
    for (const auto& c : cases) {
        LoopbackServer::Answer answer = picture(c.body);
        if (*c.encoding)
            answer.fields.emplace_back("Content-Encoding", c.encoding);
        encoded[c.target] = answer;
    }
    LoopbackServer encoding(LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(encoded));
    Base::Qml::PictureNetworkAccessManager manager(cache, PictureReply::timeLimit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        log.clear();
        resetPeak();
        const long before = peakKiB();
        std::unique_ptr<QNetworkReply> reply(manager.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(encoding.port()).arg(c.target)))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 20000));
        const long grown = peakKiB() - before;
        EXPECT_EQ(reply->error(), c.error);
        if (c.error == QNetworkReply::NoError) {
            EXPECT_EQ(reply->readAll().toStdString(), c.body);
        } else {
            EXPECT_EQ(log.count(std::string("picture sent with Content-Encoding ") + c.encoding + " refused"), 1u);
        }
        // What the program held: the bytes as sent, never what they inflate to.
        EXPECT_LT(grown, 32 * 1024) << grown << " KiB";
    }
    const auto requests = encoding.requestLog();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const auto& request : requests) {
        SCOPED_TRACE(request.target);
        std::vector<std::string> asked;
        for (const auto& [name, value] : request.fields) {
            if (QByteArray::fromStdString(name).compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
                asked.push_back(value);
        }
        EXPECT_EQ(asked, std::vector<std::string>{"identity"});
    }
    EXPECT_EQ(cache.totalBytes(), static_cast<qint64>(2 * small.size()));
}

// A body without a length, sent faster than the GUI thread takes it: Qt read
// it all into memory ahead of the limit.
TEST_F(PictureReplyTest, QtHoldsNoMoreThanTheLimitAheadOfTheReply)
{
    constexpr std::size_t streamSize = std::size_t{128} << 20;
    auto written = std::make_shared<std::atomic<std::size_t>>(0);
    LoopbackServer streaming(LoopbackServer::Mode::concurrent, [written](LoopbackServer::Peer& peer) {
        if (peer.readRequest().empty()
            || !peer.write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n"))
            return;
        const std::string piece(1 << 20, 'x');
        while (*written < streamSize && peer.write(piece))
            *written += piece.size();
        peer.close();
    });
    Base::Qml::PictureNetworkAccessManager manager(cache, PictureReply::timeLimit);
    resetPeak();
    const long before = peakKiB();
    std::unique_ptr<QNetworkReply> reply(
        manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/stream.png").arg(streaming.port())))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !streaming.requests().empty(); }, 20000));
    // The GUI thread stands still while the server sends what it can: all of
    // it, unless Qt stops reading.
    const auto until = std::chrono::steady_clock::now() + LoopbackServer::bound;
    while (*written < streamSize && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 20000));
    const long grown = peakKiB() - before;
    EXPECT_EQ(reply->error(), QNetworkReply::ContentAccessDenied);
    EXPECT_LT(*written, streamSize);
    EXPECT_LT(grown, 64 * 1024) << grown << " KiB";
    EXPECT_EQ(cache.totalBytes(), 0);
}

TEST_F(PictureReplyTest, APictureShownTwiceIsFetchedOnce)
{
    EXPECT_EQ(show(url("/once.png")).status, statusReady);
    EXPECT_EQ(show(url("/once.png")).status, statusReady);
    EXPECT_EQ(countTarget(*server, "/once.png"), 1u);
    // A picture reached by a redirect is kept under the address asked for.
    EXPECT_EQ(show(url("/relay-302")).status, statusReady);
    EXPECT_EQ(show(url("/relay-302")).status, statusReady);
    EXPECT_EQ(countTarget(*server, "/relay-302"), 1u);
}

// Whoever decodes the bytes tells which did not decode: the address, also
// one reached by a redirect, is fetched again; other bytes are not its own.
TEST_F(PictureReplyTest, BytesThatDidNotDecodeAreFetchedAgain)
{
    Base::Qml::PictureNetworkAccessManager manager(cache, PictureReply::timeLimit);
    const auto get = [&manager](const QUrl& address) {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(address)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 20000));
        return reply->readAll();
    };
    for (const std::string target : {"/once.png", "/relay-302"}) {
        SCOPED_TRACE(target);
        const QUrl address(url(target));
        const QByteArray bytes = get(address);
        ASSERT_FALSE(bytes.isEmpty());
        manager.forget(address, "other bytes");
        EXPECT_EQ(get(address), bytes);
        EXPECT_EQ(countTarget(*server, target), 1u);
        manager.forget(address, bytes);
        EXPECT_EQ(cache.totalBytes(), 0);
        EXPECT_EQ(get(address), bytes);
        EXPECT_EQ(countTarget(*server, target), 2u);
        manager.forget(address, bytes);
    }
}

TEST_F(PictureReplyTest, AnimatedPicturesStayAnimated)
{
    const Outcome outcome = show(url("/two.gif"));
    EXPECT_EQ(outcome.status, statusReady);
    EXPECT_EQ(outcome.lastFrame, 1);
}

// A server that sent its header and then a byte at a time held the
// connection until the program quit.
TEST_F(PictureReplyTest, APictureNotCompleteWithinTheTimeLimitFailsAndLetsTheServerGo)
{
    auto left = std::make_shared<std::promise<bool>>();
    std::future<bool> leftByClient = left->get_future();
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n"
        + png(16, 16).substr(0, 33);
    LoopbackServer trickling(LoopbackServer::trickle(head, 1, 100ms, 60s, left));
    Base::Qml::PictureNetworkAccessManagerFactory bounded(cache, 1s);
    QQmlEngine boundedEngine;
    boundedEngine.setNetworkAccessManagerFactory(&bounded);
    // Failed within show()'s 20 s while the server would go on for a minute.
    EXPECT_EQ(show(boundedEngine, QStringLiteral("http://127.0.0.1:%1/slow.png").arg(trickling.port())).status,
        statusError);
    ASSERT_EQ(leftByClient.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(leftByClient.get());
    EXPECT_EQ(cache.totalBytes(), 0);
}

// A window closed while its picture loads: the engine's manager deleted the
// transfer before the reply that held it, which then used it.
TEST_F(PictureReplyTest, AnEngineClosedWhileAPictureLoadsLetsTheServerGo)
{
    auto left = std::make_shared<std::promise<bool>>();
    std::future<bool> leftByClient = left->get_future();
    LoopbackServer trickling(LoopbackServer::trickle(
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n", 1, 100ms, 60s, left));
    {
        QQmlEngine closing;
        closing.setNetworkAccessManagerFactory(&factory);
        QQmlComponent component(&closing);
        component.setData("import QtQuick 2.15\nAnimatedImage { cache: false; asynchronous: true }", QUrl());
        std::unique_ptr<QObject> image(component.create());
        ASSERT_NE(image, nullptr) << component.errorString().toStdString();
        image->setProperty("source", QStringLiteral("http://127.0.0.1:%1/slow.png").arg(trickling.port()));
        QElapsedTimer clock;
        clock.start();
        while (trickling.requests().empty() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(trickling.requests().size(), 1u);
        // Some of the body has arrived.
        QTest::qWait(300);
    }
    ASSERT_EQ(leftByClient.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(leftByClient.get());
}

// Qt's text for a failed transfer quoted the address as asked: a 404 logged
// its query values and user information, and a long address whole.
TEST_F(PictureReplyTest, AFailedPictureIsLoggedWithoutSecretsAndWithinTheBound)
{
    const QString authority = QStringLiteral("127.0.0.1:%1").arg(server->port());
    const struct {
        const char* name;
        QUrl address;
        const char* secret;
    } cases[] = {
        {"query", QUrl(url("/none.png?token=SECRET404&x=1")), "SECRET404"},
        {"user information", QUrl(QStringLiteral("http://user:PASSW0RD@%1/none.png").arg(authority)), "PASSW0RD"},
        {"one megabyte", QUrl(url("/" + std::string(1000000, 'a') + ".png?token=SECRETLONG")), "SECRETLONG"},
    };
    // The redacted address keeps 300 bytes; the rest is the reply's words.
    constexpr std::size_t bound = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(fetch(c.address), QNetworkReply::ContentNotFoundError);
        EXPECT_EQ(log.count("server replied 404"), 1u);
        for (const auto& record : log.records()) {
            EXPECT_EQ(record.message.find(c.secret), std::string::npos) << record.message.substr(0, 500);
            EXPECT_LE(record.message.size(), bound);
        }
    }
}

// The reason phrase is the server's text: it reached the log and the
// terminal with its escape sequences and line breaks as sent.
TEST_F(PictureReplyTest, AReasonPhraseIsLoggedAsOneLineOfText)
{
    LoopbackServer hostile(LoopbackServer::Mode::concurrent,
        LoopbackServer::replyWith("HTTP/1.1 404 Not\x1b[2J\x1b]0;owned\x07\xc2\x85" "Found\r\n"
                                  "Content-Length: 0\r\nConnection: close\r\n\r\n"));
    const QUrl address(QStringLiteral("http://127.0.0.1:%1/none.png").arg(hostile.port()));
    EXPECT_EQ(fetch(address), QNetworkReply::ContentNotFoundError);
    const auto lines = log.containing("server replied 404");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines.front().message;
    // Qt reads the phrase as Latin-1: its bytes C2 85 are U+00C2 and NEL.
    EXPECT_NE(line.find("server replied 404 Not\\x1b[2J\\x1b]0;owned\\x07\xc3\x82\\u0085" "Found"), std::string::npos)
        << line;
    for (const char* raw : {"\x1b", "\x07", "\xc2\x85"})
        EXPECT_EQ(line.find(raw), std::string::npos) << line;
}

// Every hop answers in time; together they pass the picture's time limit,
// which a redirect does not restart.
TEST_F(PictureReplyTest, TheTimeLimitRunsFromTheRequestAcrossRedirects)
{
    // Five redirects and the picture, each answered after 400 ms: 2.4 s in all.
    std::map<std::string, LoopbackServer::Answer> chain{{"/end.png", picture(png(16, 16))}};
    for (int hop = 1; hop <= 5; ++hop)
        chain["/hop" + std::to_string(hop)]
            = redirect(302, hop == 1 ? "/end.png" : "/hop" + std::to_string(hop - 1));
    LoopbackServer slow(LoopbackServer::Mode::concurrent, [chain](LoopbackServer::Peer& peer) {
        const std::string request = peer.readRequest();
        if (request.empty())
            return;
        std::this_thread::sleep_for(400ms);
        LoopbackServer::answer(peer, request, chain);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/hop5").arg(slow.port())), 1s),
        QNetworkReply::TimeoutError);
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(log.count("not complete after 1000 ms"), 1u);
    EXPECT_EQ(countTarget(slow, "/end.png"), 0u);
    EXPECT_EQ(cache.totalBytes(), 0);
}

} // namespace

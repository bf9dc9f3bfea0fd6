#include "../StreamDriver.h"

#include "Daemon.h"
#include "TempDir.h"
#include "TestCa.h"

#include "lumora/http/HttpCategory.h"
#include "lumora/http/Socks4Category.h"
#include "lumora/http/Socks5Category.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/errc.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace lumora::test;
using lumora::http::OptionTree;
namespace errc = boost::system::errc;

void writeFile(const boost::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path.string(), std::ios::binary);
    out << content;
}

std::string randomBytes(std::size_t size)
{
    std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(size, '\0');
    for (auto& c : out)
        c = static_cast<char>(byte(generator));
    return out;
}

// One daemon with its folder; ready() once it listens.
class Peer {
public:
    Peer(const char* program, TempDir& dir)
        : program_(program)
        , path_(Daemon::find(program))
        , dir_(dir)
    {
    }
    bool present() const { return !path_.empty(); }
    // Starts the program with the arguments and waits for the port.
    bool start(const std::vector<std::string>& arguments, unsigned short port)
    {
        std::vector<std::string> args{path_};
        args.insert(args.end(), arguments.begin(), arguments.end());
        daemon_ = std::make_unique<Daemon>(args, (dir_ / (program_ + ".out")).string());
        return daemon_->waitForPort(port);
    }
    std::string output() const { return daemon_ ? daemon_->output() : std::string(); }
    const std::string& program() const { return program_; }

protected:
    std::string program_;
    std::string path_;
    TempDir& dir_;
    std::unique_ptr<Daemon> daemon_;
};

// The origin: a file of random bytes at "/token" over HTTP and HTTPS (test
// CA, names localhost, 127.0.0.1 and ::1), on 127.0.0.1 and on ::1 where
// present, since proxies resolve "localhost" themselves.
class Nginx : public Peer {
public:
    Nginx(TempDir& dir, TestCa& ca)
        : Peer("nginx", dir)
    {
        if (!present())
            return;
        boost::filesystem::create_directories(dir / "www");
        writeFile(dir / "www" / "token", body);
        ca.writeServerFiles({"DNS:localhost", "IP:127.0.0.1", "IP:::1"}, (dir / "server.pem").string(),
            (dir / "server.key").string());
        const auto d = dir.str();
        std::ostringstream listen;
        for (const std::string address : {"127.0.0.1", "[::1]"}) {
            if (address == "[::1]" && !Daemon::hasIpv6Loopback())
                continue;
            listen << "    listen " << address << ":" << plainPort << ";\n";
            listen << "    listen " << address << ":" << tlsPort << " ssl;\n";
        }
        std::ostringstream config;
        config << "daemon off;\nmaster_process off;\npid " << d << "/nginx.pid;\nerror_log " << d
               << "/nginx-error.log warn;\nevents { worker_connections 64; }\nhttp {\n"
               << "  access_log off;\n  default_type application/octet-stream;\n"
               << "  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d << "/proxy;\n"
               << "  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d << "/uwsgi;\n"
               << "  scgi_temp_path " << d << "/scgi;\n  server {\n" << listen.str()
               << "    ssl_certificate " << d << "/server.pem;\n    ssl_certificate_key " << d << "/server.key;\n"
               << "    root " << d << "/www;\n  }\n}\n";
        writeFile(dir / "nginx.conf", config.str());
    }
    bool start()
    {
        const auto d = dir_.str();
        return Peer::start({"-p", d, "-e", d + "/nginx-error.log", "-c", d + "/nginx.conf"}, plainPort)
            && daemon_->waitForPort(tlsPort);
    }

    const std::string body = randomBytes(100000);
    const unsigned short plainPort = Daemon::freePort();
    const unsigned short tlsPort = Daemon::freePort();
};

// HTTP proxy and CONNECT tunnel, with Basic credentials when asked.
class Tinyproxy : public Peer {
public:
    Tinyproxy(TempDir& dir, unsigned short connectPort, bool credentials)
        : Peer("tinyproxy", dir)
    {
        const auto d = dir.str();
        std::ostringstream config;
        config << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nLogFile \"" << d
               << "/tinyproxy.log\"\nLogLevel Info\nPidFile \"" << d << "/tinyproxy.pid\"\nMaxClients 16\n"
               << "Allow 127.0.0.1\nConnectPort " << connectPort << "\nDisableViaHeader Yes\n";
        if (credentials)
            config << "BasicAuth user pass\n";
        writeFile(dir / "tinyproxy.conf", config.str());
    }
    bool start() { return Peer::start({"-d", "-c", (dir_ / "tinyproxy.conf").string()}, port); }
    std::string log() const
    {
        std::ifstream in((dir_ / "tinyproxy.log").string());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const unsigned short port = Daemon::freePort();
};

// SOCKS4 and SOCKS5 without authentication; one target port is refused by rule.
class Danted : public Peer {
public:
    Danted(TempDir& dir, unsigned short blockedPort)
        : Peer("danted", dir)
    {
        std::ostringstream config;
        config << "logoutput: " << dir.str() << "/danted.log\n"
               << "internal: 127.0.0.1 port = " << port << "\nexternal: 127.0.0.1\n"
               << "clientmethod: none\nsocksmethod: none\n";
        if (::geteuid() == 0)
            config << "user.privileged: root\nuser.unprivileged: nobody\n";
        config << "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
               << "socks block {\n  from: 0.0.0.0/0 to: 0.0.0.0/0 port = " << blockedPort << "\n}\n"
               << "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  command: connect\n}\n";
        writeFile(dir / "danted.conf", config.str());
    }
    bool start()
    {
        return Peer::start({"-f", (dir_ / "danted.conf").string(), "-p", (dir_ / "danted.pid").string()}, port);
    }

    const unsigned short port = Daemon::freePort();
};

// SOCKS5 with user "user", password "pass".
class Microsocks : public Peer {
public:
    explicit Microsocks(TempDir& dir)
        : Peer("microsocks", dir)
    {
    }
    bool start() { return Peer::start({"-i", "127.0.0.1", "-p", std::to_string(port), "-u", "user", "-P", "pass"}, port); }

    const unsigned short port = Daemon::freePort();
};

// The programs of the peers that are not installed, for the skip message.
std::string missing(std::initializer_list<const Peer*> peers)
{
    std::string names;
    for (const Peer* peer : peers)
        if (!peer->present())
            names += (names.empty() ? "" : ", ") + peer->program();
    return names;
}

struct Fetched {
    ErrorCode ec;
    int status = 0;
    std::string body;
};

OptionTree proxyOptions(int type, unsigned short port, const std::string& user = {}, const std::string& password = {})
{
    OptionTree options;
    options.put("proxy", "1");
    options.put("proxy.address", "127.0.0.1");
    options.put("proxy.port", std::to_string(port));
    options.put("proxy.type", std::to_string(type));
    if (!user.empty()) {
        options.put("proxy.user", user);
        options.put("proxy.password", password);
    }
    return options;
}

class InteropTest : public ::testing::Test {
protected:
    // Opens "/token" on host:port over the scheme and reads the body.
    Fetched fetch(bool tls, OptionTree options, const std::string& host, unsigned short port)
    {
        const auto service = std::to_string(port);
        options.put("host", host + ":" + service);
        options.put("original_url", std::string(tls ? "https" : "http") + "://" + host + ":" + service + "/token");
        return tls ? fetchWith(hd::HttpSStream::create(io.executor(), options, 3), host, service)
                   : fetchWith(hd::HttpStream::create(io.executor(), options, 3), host, service);
    }

    template <class Stream>
    Fetched fetchWith(const boost::shared_ptr<Stream>& stream, const std::string& host, const std::string& service)
    {
        Fetched result;
        result.ec = openStream(stream, host, service, "/token");
        if (!result.ec) {
            result.status = stream->status();
            result.body = readBody(stream);
        }
        return result;
    }

    IoThread io;
    TempDir dir;
    TestCa ca;
};

struct Route {
    const char* name;
    bool tls;
    const char* peer; // "" for a direct connection
    int type;
    bool credentials;
};

TEST_F(InteropTest, EveryPathCarriesTheBodyOverHttpAndHttps)
{
    TempDir proxyDir, socksDir, socks5Dir;
    Nginx nginx(dir, ca);
    Tinyproxy tinyproxy(proxyDir, nginx.tlsPort, true);
    Danted danted(socksDir, 9);
    Microsocks microsocks(socks5Dir);
    if (const auto absent = missing({&nginx, &tinyproxy, &danted, &microsocks}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(nginx.start()) << nginx.output();
    ASSERT_TRUE(tinyproxy.start()) << tinyproxy.output();
    ASSERT_TRUE(danted.start()) << danted.output();
    ASSERT_TRUE(microsocks.start()) << microsocks.output();

    const Route routes[] = {
        {"direct, http", false, "", 0, false},
        {"direct, https", true, "", 0, false},
        {"HTTP proxy, opaque http", false, "tinyproxy", 0, true},
        {"CONNECT tunnel, https", true, "tinyproxy", 0, true},
        {"SOCKS4 via danted, http", false, "danted", 1, false},
        {"SOCKS4 via danted, https", true, "danted", 1, false},
        {"SOCKS5 via microsocks, http", false, "microsocks", 2, true},
        {"SOCKS5 via microsocks, https", true, "microsocks", 2, true},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        const std::string peer = route.peer;
        const unsigned short proxyPort
            = peer == "tinyproxy" ? tinyproxy.port : peer == "danted" ? danted.port : microsocks.port;
        OptionTree options;
        if (!peer.empty())
            options = route.credentials ? proxyOptions(route.type, proxyPort, "user", "pass")
                                        : proxyOptions(route.type, proxyPort);
        const auto fetched
            = fetch(route.tls, options, "localhost", route.tls ? nginx.tlsPort : nginx.plainPort);
        ASSERT_FALSE(fetched.ec) << fetched.ec.message();
        EXPECT_EQ(fetched.status, 200);
        EXPECT_TRUE(fetched.body == nginx.body) << "body of " << fetched.body.size() << " bytes differs";
    }
}

TEST_F(InteropTest, TinyproxyWithoutCredentialsRefusesTheTunnel)
{
    TempDir proxyDir;
    Nginx nginx(dir, ca);
    Tinyproxy tinyproxy(proxyDir, nginx.tlsPort, true);
    if (const auto absent = missing({&nginx, &tinyproxy}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(nginx.start()) << nginx.output();
    ASSERT_TRUE(tinyproxy.start()) << tinyproxy.output();

    const auto fetched = fetch(true, proxyOptions(0, tinyproxy.port), "localhost", nginx.tlsPort);
    EXPECT_EQ(fetched.ec, lumora::http::detail::make_error_code(407)) << fetched.ec.message();
    EXPECT_NE(tinyproxy.log().find("CONNECT localhost:" + std::to_string(nginx.tlsPort)), std::string::npos)
        << tinyproxy.log();
}

TEST_F(InteropTest, MicrosocksRefusesAWrongPasswordAndAClosedPort)
{
    Microsocks microsocks(dir);
    if (const auto absent = missing({&microsocks}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(microsocks.start()) << microsocks.output();

    const auto wrongPassword = fetch(false, proxyOptions(2, microsocks.port, "user", "wrong"), "localhost", 9);
    EXPECT_EQ(wrongPassword.ec, errc::permission_denied) << wrongPassword.ec.message();

    const auto closedPort = fetch(false, proxyOptions(2, microsocks.port, "user", "pass"), "127.0.0.1",
        Daemon::freePort());
    EXPECT_EQ(closedPort.ec, lumora::http::error::socks5::make_error_code(5)) << closedPort.ec.message();
    EXPECT_STREQ(closedPort.ec.category().name(), "lumora.http.socks5");
}

TEST_F(InteropTest, DantedRefusesTheBlockedPortOverBothVersions)
{
    const auto blocked = Daemon::freePort();
    Danted danted(dir, blocked);
    if (const auto absent = missing({&danted}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(danted.start()) << danted.output();

    const auto socks4 = fetch(false, proxyOptions(1, danted.port), "127.0.0.1", blocked);
    EXPECT_EQ(socks4.ec, lumora::http::error::socks4::make_error_code(91)) << socks4.ec.message();
    EXPECT_STREQ(socks4.ec.category().name(), "lumora.http.socks4");

    const auto socks5 = fetch(false, proxyOptions(2, danted.port), "127.0.0.1", blocked);
    EXPECT_EQ(socks5.ec, errc::permission_denied) << socks5.ec.message();
}

} // namespace

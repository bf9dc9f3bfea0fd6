/*
 * Configures and launches the real servers and proxies that the interop tests talk to.
 * Constructing a peer looks up its program, picks its ports and writes any configuration file;
 * start() then launches the program and waits until its port answers. Tests call missing() between
 * the two steps and skip when a program is not installed. The TempDir handed to a peer holds its
 * files and is kept by reference, so it must outlive the peer.
 */
#pragma once

// The Debian daemons the interop tests run, each in a folder of the test's
// own, on free loopback ports.

#include "Daemon.h"
#include "TempDir.h"
#include "TestCa.h"

#include <boost/filesystem/operations.hpp>

#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace lumora::test {

// Binary mode writes the bytes unchanged. The file is closed on return, so a daemon started
// afterwards reads all of it; the parent folder must already exist.
inline void writeFile(const boost::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path.string(), std::ios::binary);
    out << content;
}

inline std::string randomBytes(std::size_t size)
{
    std::mt19937 generator(std::random_device{}());
    // The standard does not allow the distribution to be instantiated for char, so it draws an int
    // from 0 to 255 that is then narrowed.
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
        // The program's path goes first, followed by its arguments, as in any argv.
        std::vector<std::string> args{path_};
        args.insert(args.end(), arguments.begin(), arguments.end());
        // The output file is named after the program, as in "nginx.out", so peers of different
        // programs could share a folder without mixing their output.
        daemon_ = std::make_unique<Daemon>(args, (dir_ / (program_ + ".out")).string());
        return daemon_->waitForPort(port);
    }
    // Empty until start() has been called, so it can be streamed into a failure message at any
    // point.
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
        // Without the program no files or certificates are written; the body and the ports are
        // still set, as they are member initialisers.
        if (!present())
            return;
        boost::filesystem::create_directories(dir / "www");
        writeFile(dir / "www" / "token", body);
        ca.writeServerFiles({"DNS:localhost", "IP:127.0.0.1", "IP:::1"}, (dir / "server.pem").string(),
            (dir / "server.key").string());
        const auto d = dir.str();
        std::ostringstream listen;
        for (const std::string address : {"127.0.0.1", "[::1]"}) {
            // An address the machine lacks could not be bound, and nginx would then not start at
            // all.
            if (address == "[::1]" && !Daemon::hasIpv6Loopback())
                continue;
            listen << "    listen " << address << ":" << plainPort << ";\n";
            listen << "    listen " << address << ":" << tlsPort << " ssl;\n";
        }
        std::ostringstream config;
        // With "daemon off" the process stays in the foreground, where the Daemon object can hold
        // it. The pid file, logs and temporary paths are set because the built-in defaults lie in
        // system folders that an ordinary user may not write to.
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
        // The option -e names the error log for messages that come before the configuration is
        // read. The peer counts as started only when the plain port and then the TLS port accept
        // connections.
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
        // The same user and password that the tests send; without this line the proxy asks for
        // none.
        if (credentials)
            config << "BasicAuth user pass\n";
        writeFile(dir / "tinyproxy.conf", config.str());
    }
    bool start() { return Peer::start({"-d", "-c", (dir_ / "tinyproxy.conf").string()}, port); }
    // Reads the file anew on each call; if it does not exist, the result is an empty string.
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
        // Only root can switch to another user, so the user lines are left out for anyone else.
        if (::geteuid() == 0)
            config << "user.privileged: root\nuser.unprivileged: nobody\n";
        // The client rule admits the TCP connection, the socks rules judge the request made over
        // it. The first rule that matches decides, so the block has to stand before the pass that
        // would also cover its port.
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
    // There is no configuration file: address, port and credentials all go on the command line.
    bool start() { return Peer::start({"-i", "127.0.0.1", "-p", std::to_string(port), "-u", "user", "-P", "pass"}, port); }

    const unsigned short port = Daemon::freePort();
};

// The programs of the peers that are not installed, for the skip message.
inline std::string missing(std::initializer_list<const Peer*> peers)
{
    // With nginx and danted absent the result is "nginx, danted"; with all present it is empty,
    // which callers take as leave to go on.
    std::string names;
    for (const Peer* peer : peers)
        if (!peer->present())
            names += (names.empty() ? "" : ", ") + peer->program();
    return names;
}

} // namespace lumora::test

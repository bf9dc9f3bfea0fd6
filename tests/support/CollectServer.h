#pragma once

#include "LoopbackServer.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lumora::test {

// A loopback collect endpoint: answers every request with one status (200
// unless told otherwise) and reads each "/collect?" target as a hit.
class CollectServer {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Hit {
        std::string method;
        std::string target;
        Fields fields;                 // query fields in order, percent-decoded
        LoopbackServer::Fields headers; // request header fields in order
        std::size_t order = 0;         // arrival order across every server of the process, from 1

        // The decoded value of the first field of that name; empty without one.
        std::string value(const std::string& name) const;
        bool has(const std::string& name) const;
        std::vector<std::string> names() const;
    };

    explicit CollectServer(int status = 200);

    // "http://127.0.0.1:<port>/collect".
    std::string endpoint() const;
    std::vector<Hit> hits() const;
    // False when fewer hits arrived within the wait.
    bool waitForHits(std::size_t count, std::chrono::milliseconds wait = LoopbackServer::bound) const;
    // Hits with that "ec" and "ea".
    std::size_t count(const std::string& category, const std::string& action) const;
    LoopbackServer& server() { return server_; }

    // The query of a "/collect?" target as decoded fields; empty for any other target.
    static Fields parseTarget(const std::string& target);

private:
    // Before the server: its threads use them until it is destroyed.
    mutable std::mutex orderMutex_;
    std::map<std::size_t, std::size_t> order_; // by connection
    LoopbackServer server_;
};

} // namespace lumora::test

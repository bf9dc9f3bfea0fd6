// The update's address rule reads an address as the HTTP client does: the
// host it resolves is the one written, percent escapes and all.
#include "softwareupdate/DownloadRules.h"
#include "softwareupdate/ManagerRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace {

using SoftwareUpdate::DownloadRules::isDownloadAddressAllowed;

const struct {
    const char* address;
    bool allowed;
} addressCases[] = {
    { "https://example.org/u.zip", true },
    { "HTTPS://example.org/u.zip", true },
    { "https://%6cocalhost/u.zip", true },
    { "https:///u.zip", false },
    { "http://localhost/x", true },
    { "http://LocalHost:8080/x", true },
    { "http://127.0.0.1/x", true },
    { "HTTP://127.0.0.1:9/x", true },
    { "http://[::1]/x", true },
    { "http://[0:0:0:0:0:0:0:1]/x", true },
    { "http://example.org/x", false },
    // Escapes the resolver is handed as they are, not the name they decode to.
    { "http://%6cocalhost/x", false },
    { "http://loc%61lhost/x", false },
    { "http://%31%32%37.0.0.1/x", false },
    // Full-width "localhost", percent-encoded: IDN mapping makes it localhost.
    { "http://%EF%BD%8C%EF%BD%8F%EF%BD%83%EF%BD%81%EF%BD%8C%EF%BD%88%EF%BD%8F%EF%BD%93%EF%BD%94/x", false },
    { "http://localhost./x", false },
    { "http://localhost.example.org/x", false },
    { "http://127.0.0.1.example.org/x", false },
    // Numbers Qt reads as 127.0.0.1 and the resolver takes as a name.
    { "http://+127.0.0.1/x", false },
    { "http://127.0.0.+1/x", false },
    { "http://+0x7f000001/x", false },
    { "http://127.0.0.%31/x", false },
    { "http://127.0.0.1:65616/x", false },
    { "http://127.0.0.2/x", false },
    { "http://[::ffff:127.0.0.1]/x", false },
    { "http://[::1%25lo]/x", false },
    { "http:///x", false },
    { "http://127.0.0.1 /x", false },
    { "ftp://127.0.0.1/x", false },
    { "file:///tmp/x", false },
    { "localhost/x", false },
};

TEST(DownloadRules, PlainHttpOnlyToThisMachineAsTheClientReadsTheHost)
{
    for (const auto& c : addressCases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isDownloadAddressAllowed(QString::fromUtf8(c.address)), c.allowed);
        EXPECT_EQ(isDownloadAddressAllowed(std::string(c.address)), c.allowed);
    }
}

// Each redirect target is judged by the same reading; a refusal is kept.
TEST(DownloadRules, RedirectTargetsAreReadAsTheClientReadsThem)
{
    for (const auto& c : addressCases) {
        SCOPED_TRACE(c.address);
        const auto refused = std::make_shared<std::atomic_bool>(false);
        const auto check = SoftwareUpdate::ManagerRules::redirectRule(refused);
        EXPECT_EQ(check(c.address), c.allowed);
        EXPECT_EQ(refused->load(), !c.allowed);
    }
}

} // namespace

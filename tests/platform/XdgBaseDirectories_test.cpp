// What the clean-up leaves of the XDG base-directory variables and of HOME,
// through this process's own environment.
#include "platform/XdgBaseDirectories.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Platform::XdgBaseDirectories;
using Value = std::optional<std::string>;

// Saved and unset around the tests. The order here has no bearing on the results:
// dropRelativePaths names TMPDIR before the two lists.
const std::vector<std::string> variables{"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
    "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "TMPDIR"};

// Keeps unset (nullopt) apart from set but empty, which the cases treat differently. The text is
// copied, because the pointer from getenv may not outlast a later change to the environment.
Value get(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? Value(value) : std::nullopt;
}

// The counterpart of get: nullopt removes the variable, an empty string sets it to empty. The 1
// lets setenv replace an existing value.
void set(const std::string& name, const Value& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

struct Case {
    const char* what;
    std::string name;
    Value before;
    Value after;
};

class XdgBaseDirectoriesTest : public ::testing::TestWithParam<Case> {
protected:
    // The test's own values are put back afterwards; the others are unset meanwhile.
    void SetUp() override
    {
        // Unset as well as saved, since a relative value in the environment of the test run would
        // otherwise turn up among the changed names.
        for (const std::string& name : variables) {
            saved[name] = get(name);
            ::unsetenv(name.c_str());
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            set(name, value);
    }

    std::map<std::string, Value> saved;
};

TEST_P(XdgBaseDirectoriesTest, RelativePathsGoAndTheRestStays)
{
    const Case& c = GetParam();
    set(c.name, c.before);
    // The list grows over the whole process, earlier cases included, so its state before the call
    // is part of what is expected after it.
    std::vector<std::string> ignored = XdgBaseDirectories::ignored();
    const std::vector<std::string> changed = XdgBaseDirectories::dropRelativePaths();
    EXPECT_EQ(get(c.name), c.after);
    // A variable is reported exactly when its value differs afterwards; an absolute, empty or
    // unset one must not be named.
    const bool expectChange = c.before != c.after;
    EXPECT_EQ(changed, expectChange ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    // The names of earlier calls stay, this call's come after them.
    ignored.insert(ignored.end(), changed.begin(), changed.end());
    EXPECT_EQ(XdgBaseDirectories::ignored(), ignored);
}

// A tilde is not expanded: "~/.config" is a relative path like any other and goes. In a list the
// relative entries go one by one, so share:/usr/share:./x::/opt/share becomes
// /usr/share:/opt/share, losing its empty entry too. Empty entries alone are no reason for a
// change: /usr/share::/opt/share: stays as it is. When nothing is left, as from xdg:etc, the
// variable is unset and not set to an empty string.
const Case cases[] = {
    {"relative data home", "XDG_DATA_HOME", "data", std::nullopt},
    {"dot data home", "XDG_DATA_HOME", "./share", std::nullopt},
    {"tilde config home", "XDG_CONFIG_HOME", "~/.config", std::nullopt},
    {"relative cache home", "XDG_CACHE_HOME", "cache", std::nullopt},
    {"relative state home", "XDG_STATE_HOME", "../state", std::nullopt},
    {"relative runtime folder", "XDG_RUNTIME_DIR", "run", std::nullopt},
    {"relative temporary folder", "TMPDIR", "tmp", std::nullopt},
    {"dot temporary folder", "TMPDIR", ".", std::nullopt},
    {"absolute temporary folder", "TMPDIR", "/var/tmp", "/var/tmp"},
    {"empty temporary folder", "TMPDIR", "", ""},
    {"absolute data home", "XDG_DATA_HOME", "/home/u/share", "/home/u/share"},
    {"absolute config home", "XDG_CONFIG_HOME", "/home/u/.config", "/home/u/.config"},
    {"absolute runtime folder", "XDG_RUNTIME_DIR", "/run/user/1000", "/run/user/1000"},
    {"empty data home", "XDG_DATA_HOME", "", ""},
    {"unset config home", "XDG_CONFIG_HOME", std::nullopt, std::nullopt},
    {"absolute data list", "XDG_DATA_DIRS", "/usr/local/share:/usr/share", "/usr/local/share:/usr/share"},
    {"empty entries alone", "XDG_DATA_DIRS", "/usr/share::/opt/share:", "/usr/share::/opt/share:"},
    {"relative entries", "XDG_DATA_DIRS", "share:/usr/share:./x::/opt/share", "/usr/share:/opt/share"},
    {"relative entry last", "XDG_CONFIG_DIRS", "/etc/xdg:xdg", "/etc/xdg"},
    {"only relative entries", "XDG_CONFIG_DIRS", "xdg:etc", std::nullopt},
    {"empty list", "XDG_CONFIG_DIRS", "", ""},
    {"unset list", "XDG_DATA_DIRS", std::nullopt, std::nullopt},
};

// GoogleTest takes letters, digits and underscores in these names. Spaces alone are replaced here,
// so a new case must not use other punctuation.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.what;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, XdgBaseDirectoriesTest, ::testing::ValuesIn(cases), caseName);

TEST(XdgBaseDirectories, EveryRelativeVariableOfOneEnvironmentIsNamed)
{
    // A plain TEST has no fixture, so it saves the values itself and puts them back at the end.
    std::map<std::string, Value> saved;
    for (const std::string& name : variables)
        saved[name] = get(name);
    set("XDG_DATA_HOME", Value("data"));
    set("XDG_CONFIG_HOME", Value("config"));
    set("XDG_CACHE_HOME", Value("/tmp/cache"));
    set("XDG_STATE_HOME", std::nullopt);
    set("XDG_RUNTIME_DIR", Value("/run/user/1"));
    set("XDG_DATA_DIRS", Value("/usr/share:share"));
    set("XDG_CONFIG_DIRS", Value("/etc/xdg"));
    set("TMPDIR", Value("tmp"));
    // A list that merely lost an entry is named as well as a variable that was unset, and the
    // single paths come before the lists.
    EXPECT_EQ(XdgBaseDirectories::dropRelativePaths(),
        (std::vector<std::string>{"XDG_DATA_HOME", "XDG_CONFIG_HOME", "TMPDIR", "XDG_DATA_DIRS"}));
    EXPECT_EQ(get("XDG_DATA_HOME"), std::nullopt);
    EXPECT_EQ(get("XDG_CONFIG_HOME"), std::nullopt);
    EXPECT_EQ(get("XDG_CACHE_HOME"), Value("/tmp/cache"));
    EXPECT_EQ(get("XDG_RUNTIME_DIR"), Value("/run/user/1"));
    EXPECT_EQ(get("XDG_DATA_DIRS"), Value("/usr/share"));
    EXPECT_EQ(get("XDG_CONFIG_DIRS"), Value("/etc/xdg"));
    EXPECT_EQ(get("TMPDIR"), std::nullopt);
    for (const auto& [name, value] : saved)
        set(name, value);
}

} // namespace

namespace {

struct HomeCase {
    const char* what;
    Value before;
    // The home folder from the account record, or nullopt for none. It is used if HOME is not
    // usable and it is itself absolute.
    Value account;
    Value after;
    const char* note; // the start of the log line; nullptr: none
};

class XdgHomeTest : public ::testing::TestWithParam<HomeCase> {
protected:
    void SetUp() override
    {
        // The two XDG variables are unset because Qt prefers them to the folders under HOME, and
        // the checks below would then not show the effect of HOME.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            saved[name] = get(name);
            ::unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            set(name, value);
    }

    std::map<std::string, Value> saved;
};

TEST_P(XdgHomeTest, AnUnusableHomeGivesWayToTheAccountsHome)
{
    const HomeCase& c = GetParam();
    set("HOME", c.before);
    const std::string note = XdgBaseDirectories::settleHome(c.account);
    EXPECT_EQ(get("HOME"), c.after);
    if (c.note) {
        // Searching backwards from position 0 can match at the start alone, so this compares the
        // beginning and leaves the rest of the line open.
        EXPECT_EQ(note.rfind(c.note, 0), 0u) << note;
        EXPECT_EQ(XdgBaseDirectories::homeNote(), note);
    } else {
        EXPECT_EQ(note, "");
    }
    // What Qt reads from it: the home and the folders under it, the same
    // from any working folder.
    const QString home = c.after && !c.after->empty() ? QString::fromStdString(*c.after) : QStringLiteral("/");
    // Qt takes the root folder as home when HOME is empty or unset, which is why both give "/"
    // here.
    EXPECT_EQ(QDir::homePath(), home);
    // Plain concatenation: for the home "/" the expected text is "//.config", with two slashes.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), home + "/.config");
    EXPECT_TRUE(QDir::isAbsolutePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

// Without a usable account home a relative HOME is removed, while an empty one stays empty and an
// unset one stays unset. A relative account home counts as none. An absolute HOME stays even if
// the account names another folder, and no note is made.
const HomeCase homeCases[] = {
    {"relative home", "work", "/home/u", "/home/u", "HOME ('work') is not an absolute path; the home folder"},
    {"dot home", ".", "/home/u", "/home/u", "HOME ('.') is not an absolute path; the home folder"},
    {"tilde home", "~", "/home/u", "/home/u", "HOME ('~') is not an absolute path; the home folder"},
    {"empty home", "", "/home/u", "/home/u", "HOME is empty; the home folder"},
    {"unset home", std::nullopt, "/home/u", "/home/u", "HOME is not set; the home folder"},
    {"absolute home stays", "/srv/me", "/home/u", "/srv/me", nullptr},
    {"root home stays", "/", "/home/u", "/", nullptr},
    {"relative home without account", "work", std::nullopt, std::nullopt,
        "HOME ('work') is not an absolute path and the account has no absolute home"},
    {"relative home, relative account home", "work", "home/u", std::nullopt,
        "HOME ('work') is not an absolute path and the account has no absolute home"},
    {"empty home without account", "", std::nullopt, "", "HOME is empty and the account has no absolute home"},
    {"unset home without account", std::nullopt, std::nullopt, std::nullopt,
        "HOME is not set and the account has no absolute home"},
};

std::string homeCaseName(const ::testing::TestParamInfo<HomeCase>& info)
{
    std::string name = info.param.what;
    for (char& c : name) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can have.
        // Commas are replaced as well as spaces, so "relative home, relative account home" gets
        // two underscores in a row.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, XdgHomeTest, ::testing::ValuesIn(homeCases), homeCaseName);

} // namespace

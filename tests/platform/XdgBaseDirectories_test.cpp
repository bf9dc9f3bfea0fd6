// What the clean-up leaves of the XDG base-directory variables, through this
// process's own environment.
#include "platform/XdgBaseDirectories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Platform::XdgBaseDirectories;
using Value = std::optional<std::string>;

const std::vector<std::string> variables{"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
    "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

Value get(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? Value(value) : std::nullopt;
}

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
    const std::vector<std::string> changed = XdgBaseDirectories::dropRelativePaths();
    EXPECT_EQ(get(c.name), c.after);
    const bool expectChange = c.before != c.after;
    EXPECT_EQ(changed, expectChange ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    const std::vector<std::string> ignored = XdgBaseDirectories::ignored();
    EXPECT_EQ(!ignored.empty() && ignored.back() == c.name, expectChange);
}

const Case cases[] = {
    {"relative data home", "XDG_DATA_HOME", "data", std::nullopt},
    {"dot data home", "XDG_DATA_HOME", "./share", std::nullopt},
    {"tilde config home", "XDG_CONFIG_HOME", "~/.config", std::nullopt},
    {"relative cache home", "XDG_CACHE_HOME", "cache", std::nullopt},
    {"relative state home", "XDG_STATE_HOME", "../state", std::nullopt},
    {"relative runtime folder", "XDG_RUNTIME_DIR", "run", std::nullopt},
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

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.what;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, XdgBaseDirectoriesTest, ::testing::ValuesIn(cases), caseName);

TEST(XdgBaseDirectories, EveryRelativeVariableOfOneEnvironmentIsNamed)
{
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
    EXPECT_EQ(XdgBaseDirectories::dropRelativePaths(),
        (std::vector<std::string>{"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"}));
    EXPECT_EQ(get("XDG_DATA_HOME"), std::nullopt);
    EXPECT_EQ(get("XDG_CONFIG_HOME"), std::nullopt);
    EXPECT_EQ(get("XDG_CACHE_HOME"), Value("/tmp/cache"));
    EXPECT_EQ(get("XDG_RUNTIME_DIR"), Value("/run/user/1"));
    EXPECT_EQ(get("XDG_DATA_DIRS"), Value("/usr/share"));
    EXPECT_EQ(get("XDG_CONFIG_DIRS"), Value("/etc/xdg"));
    for (const auto& [name, value] : saved)
        set(name, value);
}

} // namespace

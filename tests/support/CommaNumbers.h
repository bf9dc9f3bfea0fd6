#pragma once

#include "TempDir.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumora::test {

// A locale whose numbers take a decimal comma, as German or French users
// have, compiled with localedef into a temporary folder. While it lives,
// LOCPATH points there and the environment asks for it as LC_NUMERIC (LC_ALL
// unset), so that setlocale(LC_ALL, "") takes it; apply() sets it for the C
// library at once. Everything is put back at the end.
class CommaNumbers {
public:
    CommaNumbers()
        : savedNumeric_(std::setlocale(LC_NUMERIC, nullptr))
    {
        remember("LOCPATH", savedPath_);
        remember("LC_ALL", savedAll_);
        remember("LC_NUMERIC", savedNumericVariable_);
        const std::string source = folder_.str() + "/comma.src";
        std::ofstream(source) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                                 "grouping 3;3\nEND LC_NUMERIC\n";
        // -c: the other categories are left at their defaults.
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string target = folder_.str() + "/" + name;
            ::execlp("localedef", "localedef", "-c", "-i", source.c_str(), "-f", "UTF-8", target.c_str(),
                static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        if (child == -1 || ::waitpid(child, &status, 0) != child)
            return;
        ::setenv("LOCPATH", folder_.str().c_str(), 1);
        ::unsetenv("LC_ALL");
        ::setenv("LC_NUMERIC", name, 1);
    }

    ~CommaNumbers()
    {
        std::setlocale(LC_NUMERIC, savedNumeric_.c_str());
        restore("LOCPATH", savedPath_);
        restore("LC_ALL", savedAll_);
        restore("LC_NUMERIC", savedNumericVariable_);
    }

    CommaNumbers(const CommaNumbers&) = delete;
    CommaNumbers& operator=(const CommaNumbers&) = delete;

    // Sets the locale for the C library's numbers; false when it could not
    // be made or does not read "0,5" as a half.
    bool apply() const
    {
        return std::setlocale(LC_NUMERIC, name) != nullptr && std::strtod("0,5", nullptr) == 0.5;
    }

private:
    static constexpr const char* name = "comma";

    static void remember(const char* variable, std::optional<std::string>& into)
    {
        if (const char* value = std::getenv(variable))
            into = value;
    }

    static void restore(const char* variable, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(variable, value->c_str(), 1);
        else
            ::unsetenv(variable);
    }

    TempDir folder_;
    std::string savedNumeric_;
    std::optional<std::string> savedPath_;
    std::optional<std::string> savedAll_;
    std::optional<std::string> savedNumericVariable_;
};

} // namespace lumora::test

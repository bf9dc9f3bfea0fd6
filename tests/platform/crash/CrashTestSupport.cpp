/*
 * Runs child processes for the crash tests and turns their output into values a test can compare.
 * The probe, lldb and readelf all go through runBounded, which captures output in files; the build
 * id and UUID readers reduce tool text to plain lower-case hex, so that the two can be compared. A
 * multipart parser splits a form body into its parts.
 */
#include "CrashTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include "TestPaths.h"

extern char** environ;

namespace lumora::test {

std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Output goes to files, not pipes, so a talkative child can't block on a full pipe while the
// parent only polls for its exit. If the spawn fails, started keeps its initial value and no
// output is read.
ProcessResult runBounded(const std::vector<std::string>& args, const TempDir& dir, std::chrono::seconds bound,
    const std::vector<std::string>& environment)
{
    static int serial = 0;
    const std::string base = (dir / ("process-" + std::to_string(++serial))).string();
    const std::string outPath = base + ".stdout";
    const std::string errPath = base + ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        env.emplace_back(*entry);
    for (const auto& extra : environment) {
        // The name keeps its '=', so PATH=/x replaces PATH but leaves PATH_EXTRA alone. Each extra
        // entry needs an '=': without one the name is empty and matches every entry.
        const std::string name = extra.substr(0, extra.find('=') + 1);
        env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
            env.end());
        env.push_back(extra);
    }
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    ProcessResult result;
    const int spawned = posix_spawnp(&result.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    result.started = true;

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // WNOHANG gives 0 while the child still runs. Past the deadline the child is killed and then
    // reaped by a blocking wait, so status is filled in and signal normally reads SIGKILL besides
    // timedOut being set.
    while (waitpid(result.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(result.pid, SIGKILL);
            waitpid(result.pid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.out = fileContent(outPath);
    result.err = fileContent(errPath);
    return result;
}

ProcessResult runCrashProbe(
    const std::string& database, const std::string& fault, const TempDir& dir, const std::vector<std::string>& options)
{
    std::vector<std::string> args = {lumora::test::inBuildTree(LUMORA_TEST_CRASH_PROBE), database, fault};
    args.insert(args.end(), options.begin(), options.end());
    return runBounded(args, dir);
}

// Returns the first executable match in PATH order, or an empty string. Empty PATH fields, which a
// shell takes as the current folder, are skipped.
std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string lldbOnDump(const std::string& dumpPath, const std::string& command, const TempDir& dir)
{
    return runBounded({findProgram("lldb"), "--batch", "--no-lldbinit", "-c", dumpPath, "-o", command}, dir,
        std::chrono::seconds(120))
        .out;
}

std::string readelfBuildId(const std::string& path, const TempDir& dir)
{
    const std::string out = runBounded({"readelf", "-n", path}, dir).out;
    const std::string label = "Build ID: ";
    const auto at = out.find(label);
    if (at == std::string::npos)
        return {};
    std::string id;
    for (auto i = at + label.size(); i < out.size() && std::isxdigit(static_cast<unsigned char>(out[i])); ++i)
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    return id;
}

std::string lldbModuleUuid(const std::string& imageList, const std::string& path)
{
    std::istringstream lines(imageList);
    for (std::string line; std::getline(lines, line);) {
        // "[  0] 6A7F...-...  0x0000... /path/to/module "
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        // Compares the line's tail, which is why trailing blanks were trimmed first. A bare file
        // name would match that name in any folder, so callers should pass the full path.
        if (line.size() < path.size() || line.compare(line.size() - path.size(), path.size(), path) != 0)
            continue;
        // Skips the "[  0]" index; the next field, say 6A7F-01, becomes 6a7f01.
        std::istringstream fields(line.substr(line.find(']') + 1));
        std::string uuid;
        fields >> uuid;
        std::string hex;
        for (char c : uuid) {
            if (c != '-')
                hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return hex;
    }
    return {};
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order, so sorting makes the result comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

std::string quotedParameter(const std::string& header, const std::string& name)
{
    const std::string key = name + "=\"";
    // The leading "; " stops name=" from matching inside filename=". Then at moves past it and the
    // key, 8 characters for name, to the first character of the value.
    auto at = header.find("; " + key);
    if (at == std::string::npos)
        return {};
    at += 2 + key.size();
    return header.substr(at, header.find('"', at) - at);
}

} // namespace

// Strict about framing: a wrong delimiter, a missing blank line or a missing end gives no parts at
// all, even if earlier ones were read.
std::vector<FormPart> parseMultipart(const std::string& contentType, const std::string& body)
{
    const std::string marker = "boundary=";
    const auto at = contentType.find(marker);
    if (contentType.rfind("multipart/form-data;", 0) != 0 || at == std::string::npos)
        return {};
    // Everything after the marker is taken as the boundary, so it must be unquoted and the last
    // parameter.
    const std::string delimiter = "--" + contentType.substr(at + marker.size());
    std::vector<FormPart> parts;
    std::size_t position = 0;
    if (body.compare(0, delimiter.size() + 2, delimiter + "\r\n") != 0)
        return {};
    position = delimiter.size() + 2;
    for (;;) {
        const auto headerEnd = body.find("\r\n\r\n", position);
        if (headerEnd == std::string::npos)
            return {};
        // The line break before a delimiter belongs to the delimiter, not to the content. With
        // boundary b, the content hi is followed by a line break and --b, and next points at that
        // break, leaving length 2.
        const auto next = body.find("\r\n" + delimiter, headerEnd + 4);
        if (next == std::string::npos)
            return {};
        FormPart part;
        std::istringstream headers(body.substr(position, headerEnd - position));
        for (std::string line; std::getline(headers, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("Content-Disposition: form-data", 0) == 0) {
                part.name = quotedParameter(line, "name");
                part.fileName = quotedParameter(line, "filename");
            } else if (line.rfind("Content-Type: ", 0) == 0) {
                part.contentType = line.substr(14);
            }
        }
        part.content = body.substr(headerEnd + 4, next - headerEnd - 4);
        parts.push_back(part);
        position = next + 2 + delimiter.size();
        // After a delimiter, "--" and a line break end the body; a line break alone starts another
        // part.
        if (body.compare(position, 4, "--\r\n") == 0)
            return parts;
        if (body.compare(position, 2, "\r\n") != 0)
            return {};
        position += 2;
    }
}

} // namespace lumora::test

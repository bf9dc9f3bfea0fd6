#pragma once

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

namespace lumora::test {

// The process's working folder is folder while one lives; the one before
// comes back at its end.
class WorkingFolder {
public:
    explicit WorkingFolder(const boost::filesystem::path& folder) : previous_(boost::filesystem::current_path())
    {
        boost::filesystem::current_path(folder);
    }
    ~WorkingFolder() { boost::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    boost::filesystem::path previous_;
};

} // namespace lumora::test

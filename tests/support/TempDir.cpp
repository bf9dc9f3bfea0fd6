/*
 * Creates a randomly named folder on construction and deletes its whole tree on destruction.
 */
#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

namespace lumora::test {

TempDir::TempDir()
    : path_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("lumora-test-%%%%-%%%%-%%%%"))
{
    boost::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // Takes the failure instead of an exception, which must not leave a destructor.
    boost::system::error_code ec;
    boost::filesystem::remove_all(path_, ec);
}

} // namespace lumora::test

#pragma once

#include "lumora/sqlite/SQLiteConnection.h"

#include "TempDir.h"

#include <boost/shared_ptr.hpp>

#include <fstream>
#include <string>

namespace lumora::test {

// A database file in a fresh temporary folder, opened read-write.
struct TestDatabase {
    TestDatabase() : path((dir / "test.db").string()), db(sqlite::Connection::open(path, 0x60)) {}

    int execute(const std::string& sql)
    {
        sqlite::Connection::Lock lock(*db);
        return db->execute(lock, sql);
    }

    TempDir dir;
    std::string path;
    boost::shared_ptr<sqlite::Connection> db;
};

// Overwrites the second page (of 4096 bytes) with a valid page type byte
// followed by garbage.
inline void damageSecondPage(const std::string& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096);
    file.put(static_cast<char>(0x0d));
    for (int i = 1; i < 4096; ++i)
        file.put(static_cast<char>(0xff));
}

// A file of 200 rows whose table is rooted on page 2, then damaged there.
inline void writeDamagedDatabase(const std::string& path)
{
    {
        auto db = sqlite::Connection::open(path, 0x60);
        sqlite::Connection::Lock lock(*db);
        db->execute(lock,
                    "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);"
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
                    "INSERT INTO t SELECT x, hex(randomblob(40)) FROM c;"
                    "CREATE INDEX iv ON t(v)");
    }
    damageSecondPage(path);
}

} // namespace lumora::test

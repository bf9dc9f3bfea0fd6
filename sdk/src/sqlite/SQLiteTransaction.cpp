/*
 * Runs SQLite transactions as objects: a topmost one opened with BEGIN, and inner ones opened as
 * savepoints. A constructor issues the opening statement and then sets the active flag; commit and
 * rollback check that flag in the base class and call the derived doCommit or doRollback. The
 * connection is referenced weakly, and its lock is held around the statements. A transaction still
 * active at destruction is rolled back.
 */
#include "lumora/sqlite/SQLiteTransaction.h"

#include <boost/format.hpp>
#include <boost/thread/strict_lock.hpp>
#include <boost/throw_exception.hpp>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace lumora::sqlite {

namespace {

std::string savepointName(const void* object)
{
    // Sixteen hex digits and the terminating null: address 0x7F00 gives 0000000000007F00. Live
    // objects of one type have different addresses, so open savepoints get different names.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIX64, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)));
    return digits;
}

} // namespace

Transaction::Transaction(const boost::shared_ptr<Connection>& owner) : owner_(owner) {}

Transaction::~Transaction() = default;

boost::shared_ptr<Connection> Transaction::owner() const
{
    boost::shared_ptr<Connection> owner = owner_.lock();
    if (!owner)
        boost::throw_exception(std::runtime_error("transaction: owner is dead"), BOOST_CURRENT_LOCATION);
    return owner;
}

void Transaction::activate()
{
    if (active_)
        boost::throw_exception(std::runtime_error("transaction: already active"), BOOST_CURRENT_LOCATION);
    active_ = true;
}

void Transaction::commit(const Lock& lock)
{
    if (!active_)
        return;
    // An exception here leaves the flag set, so the transaction can still be rolled back, at the
    // latest by the destructor.
    doCommit(lock);
    active_ = false;
}

void Transaction::commit()
{
    boost::shared_ptr<Connection> connection = owner();
    Lock lock(*connection);
    commit(lock);
}

void Transaction::rollback(const Lock& lock)
{
    if (!active_)
        return;
    doRollback(lock);
    active_ = false;
}

void Transaction::rollback()
{
    // With the connection gone this does nothing, whereas commit() throws through owner().
    boost::shared_ptr<Connection> connection = owner_.lock();
    if (!connection)
        return;
    Lock lock(*connection);
    rollback(lock);
}

void Transaction::rollbackOnDestruction()
{
    if (!active_)
        return;
    if (boost::shared_ptr<Connection> connection = owner_.lock()) {
        Lock lock(*connection);
        doRollback(lock);
    }
    active_ = false;
}

TopmostTransaction::TopmostTransaction(const Lock& lock, const boost::shared_ptr<Connection>& owner)
    : Transaction(owner)
{
    // If the statement throws, construction fails and no destructor of this class runs, so nothing
    // is rolled back that never began.
    this->owner()->execute(lock, "BEGIN TRANSACTION");
    activate();
}

TopmostTransaction::~TopmostTransaction()
{
    // Done here and not in the base destructor, where a virtual call no longer reaches this
    // class's doRollback.
    rollbackOnDestruction();
}

void TopmostTransaction::doCommit(const Lock& lock)
{
    owner()->execute(lock, "COMMIT TRANSACTION");
}

void TopmostTransaction::doRollback(const Lock& lock)
{
    // This also runs during destruction, where an escaping exception would end the program.
    try {
        owner()->execute(lock, "ROLLBACK TRANSACTION");
    } catch (...) {
    }
}

InnerTransaction::InnerTransaction(const Lock& lock, const boost::shared_ptr<Connection>& owner,
                                   const boost::shared_ptr<TopmostTransaction>& topmost)
    : Transaction(owner), topmost_(topmost), name_(savepointName(this))
{
    this->owner()->execute(lock, (boost::format("SAVEPOINT sp%1%") % name_).str());
    activate();
}

InnerTransaction::~InnerTransaction()
{
    rollbackOnDestruction();
}

void InnerTransaction::doCommit(const Lock& lock)
{
    // The changes become part of the enclosing transaction and are still lost if that one rolls
    // back.
    owner()->execute(lock, (boost::format("RELEASE SAVEPOINT sp%1%") % name_).str());
}

void InnerTransaction::doRollback(const Lock& lock)
{
    try {
        boost::shared_ptr<Connection> connection = owner();
        connection->execute(lock, (boost::format("ROLLBACK TRANSACTION TO SAVEPOINT sp%1%") % name_).str());
        // Rolling back to a savepoint leaves it open; when it began the
        // transaction itself, that transaction would stay open and swallow
        // every later write. Releasing it ends both.
        connection->execute(lock, (boost::format("RELEASE SAVEPOINT sp%1%") % name_).str());
    } catch (...) {
    }
}

} // namespace lumora::sqlite

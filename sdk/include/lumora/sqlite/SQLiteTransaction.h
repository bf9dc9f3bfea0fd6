#pragma once

#include "lumora/sqlite/SQLiteConnection.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace lumora::sqlite {

// A scoped unit of work: commit explicitly; destroyed while active, it rolls back.
class Transaction {
public:
    using Lock = Connection::Lock;

    virtual ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    boost::shared_ptr<Connection> owner() const;
    bool isActive() const { return active_; }

    // A failing commit raises and leaves the transaction active.
    void commit(const Lock& lock);
    void commit();
    // Never raises; always leaves the transaction inactive.
    void rollback(const Lock& lock);
    void rollback();

protected:
    explicit Transaction(const boost::shared_ptr<Connection>& owner);

    void activate();
    // For the destructors of the concrete classes (a base destructor cannot
    // reach their doRollback).
    void rollbackOnDestruction();

    virtual void doCommit(const Lock& lock) = 0;
    virtual void doRollback(const Lock& lock) = 0;

private:
    boost::weak_ptr<Connection> owner_;
    bool active_ = false;
};

// BEGIN TRANSACTION ... COMMIT / ROLLBACK.
class TopmostTransaction : public Transaction {
public:
    ~TopmostTransaction() override;

protected:
    TopmostTransaction(const Lock& lock, const boost::shared_ptr<Connection>& owner);

    void doCommit(const Lock& lock) override;
    void doRollback(const Lock& lock) override;
};

// A savepoint named "sp" + the 16 upper-case hex digits of this object's
// address; it keeps its topmost transaction alive.
class InnerTransaction : public Transaction {
public:
    ~InnerTransaction() override;

    const std::string& name() const { return name_; }

protected:
    InnerTransaction(const Lock& lock, const boost::shared_ptr<Connection>& owner,
                     const boost::shared_ptr<TopmostTransaction>& topmost);

    void doCommit(const Lock& lock) override;
    void doRollback(const Lock& lock) override;

private:
    boost::shared_ptr<TopmostTransaction> topmost_;
    std::string name_;
};

} // namespace lumora::sqlite

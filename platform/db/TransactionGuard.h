#pragma once

class TDatabase;

// A database transaction as a scope: the constructor starts it, commit() commits it, and the
// destructor rolls it back when commit() was not reached, so every early exit (an exception, a
// return) leaves the database as before. Use it wherever a transaction is started:
//
//     TransactionGuard transaction(MainTable.Database());
//     MainTable.Post();
//     MainTable.ApplyUpdates();
//     transaction.commit();
//     MainTable.CommitUpdates();
//
// A failure of the rollback in the destructor is logged, never thrown (the exception that ended
// the scope is the one to report).
class TransactionGuard
{
public:
    explicit TransactionGuard(TDatabase& database); // raises when a transaction is active
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();
    void rollback(); // undoes now; raises on failure
    bool isActive() const { return m_active; }

private:
    TDatabase& m_database;
    bool m_active = false;
};

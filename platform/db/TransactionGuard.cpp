/*
 * Ties a database transaction to a flag that tells whether leaving the scope must still roll it
 * back.
 */
#include "platform/db/TransactionGuard.h"

#include "platform/db/TDatabase.h"

#include <QLoggingCategory>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

TransactionGuard::TransactionGuard(TDatabase& database) : m_database(database)
{
    m_database.StartTransaction();
    m_active = true;
}

TransactionGuard::~TransactionGuard()
{
    if (!m_active)
        return;
    try {
        m_database.Rollback();
    } catch (const std::exception& e) {
        qCWarning(lcDb) << "rollback failed:" << e.what();
    }
}

void TransactionGuard::commit()
{
    if (!m_active)
        return;
    m_database.Commit();
    // Cleared only after Commit returns, so the destructor still rolls back a commit that threw.
    m_active = false;
}

void TransactionGuard::rollback()
{
    if (!m_active)
        return;
    // Cleared first, so the destructor does not repeat a rollback that threw.
    m_active = false;
    m_database.Rollback();
}

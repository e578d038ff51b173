#pragma once

#include "platform/db/TDatabase.h"

#include <QString>
#include <memory>

// The host's side of the session: its own connection to the ERP database and the session rows it
// leaves for the module before calling DBSync.
class HostSession
{
public:
    struct Options
    {
        QString databasePath;
        QString userName = QStringLiteral("DEMO");
        QString language = QStringLiteral("1");
        QString company = QStringLiteral("1");
    };

    explicit HostSession(Options options);

    // Creates and seeds the embedded database on first use, keeping its role password in the
    // user's secrets file; then opens the host's connection.
    void Open();
    // Writes the connection parameters (never a password) and the module's options as session rows.
    void WriteSessionRows();
    TDatabase& Database() { return *m_database; }
    void* Handle() { return m_database->Handle(); }

private:
    Options m_options;
    std::unique_ptr<TDatabase> m_database;
};

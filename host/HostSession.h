#pragma once

#include "platform/db/TDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// The host's side of the session: its own connection to the ERP database, set up as the ERP sets
// up a login, and the session rows it leaves for the module before calling DBSync.
class HostSession
{
public:
    struct Options
    {
        QString databasePath;
        QString userName = QStringLiteral("DEMO");
        QString language = QStringLiteral("1");
        QString company = QStringLiteral("1");
        // Work on a private snapshot of the database, taken when the session opens: nothing
        // the session writes reaches the file (a picture of a screen changes no data).
        bool privateCopy = false;
    };

    explicit HostSession(Options options);

    // Checks the secrets file, creates and seeds the embedded database on first use (its role
    // password goes to the user's secrets file, one per database), opens the host's connection and
    // sets up its session: the role, the NLS parameters and the current company.
    void Open();
    // Writes the connection parameters (never a password) and the module's options as session
    // rows. A value that a NAME=value line cannot carry is refused before any row is written.
    void WriteSessionRows();
    TDatabase& Database() { return *m_database; }
    void* Handle() { return m_database->Handle(); }

    // False for a value with a line break or another control character: the module reads the
    // session rows back as NAME=value lines, so such a value could plant a parameter of its own.
    static bool CanCarry(const QString& value);

private:
    void SetUpSession(double company);
    void OpenPrivateCopy();

    Options m_options;
    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_copyDir;
};

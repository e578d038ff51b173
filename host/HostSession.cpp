#include "host/HostSession.h"

#include "erpdb/ErpDatabase.h"
#include "platform/core/Settings.h"
#include "platform/db/TQuery.h"

HostSession::HostSession(Options options) : m_options(std::move(options))
{
    m_database = std::make_unique<TDatabase>(QStringLiteral("HOST"), QStringLiteral("Default"));
    m_database->DriverName = QStringLiteral("ORACLE");
    m_database->SetParams({QStringLiteral("SERVER NAME=") + m_options.databasePath,
                           QStringLiteral("USER NAME=") + m_options.userName});
}

void HostSession::Open()
{
    QString rolePassword;
    if (erpdb::EnsureDatabase(m_options.databasePath, &rolePassword))
        settings::StoreSecret(QStringLiteral("ROLE PASSWORD"), rolePassword);
    m_database->Open();
}

void HostSession::WriteSessionRows()
{
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("SERVER NAME"), m_options.databasePath},
        {QStringLiteral("USER NAME"), m_options.userName},
        {QStringLiteral("DEFAULT COMPANY"), m_options.company},
        {QStringLiteral("LANGUAGE"), m_options.language},
    };
    TQuery insert;
    insert.DatabaseName = m_database->DatabaseName();
    insert.SQL().Add(QStringLiteral(
        "insert into valmo.valmo_session(name, c_value, n_value) values (:name, :value, :ordem)"));
    int order = 0;
    for (const auto& [name, value] : rows) {
        insert.ParamByName(QStringLiteral("name")).SetAsString(QStringLiteral("*BDE*") + name);
        insert.ParamByName(QStringLiteral("value")).SetAsString(value);
        insert.ParamByName(QStringLiteral("ordem")).SetAsInteger(++order);
        insert.ExecSQL();
    }
}

#pragma once

#include "OracleProfile.h"

#include <QHash>
#include <QSet>
#include <QString>

// The Oracle profile's PostgreSQL target: makes the module's Oracle SQL run on PostgreSQL 15
// with the orafce extension (DUAL), as SqliteProfile does on the embedded engine.
namespace oracle {

// What the PostgreSQL target reads of the server's catalog once per connection.
struct PgCatalog
{
    QSet<QString> owners;   // upper-case Oracle schemas kept as server schemas (VALMO, VALMO_FIS)
    QSet<QString> packages; // upper-case package names, each a server schema (PKG_VALMO)
    QSet<QString> routines; // upper-case "SCHEMA.FUNCTION" of the server's functions
    QHash<QString, QString> relationSchema; // lower-case table or index name -> upper schema
};

class PgProfile final : public Profile
{
public:
    explicit PgProfile(PgCatalog catalog) : m_catalog(std::move(catalog)) {}

    // Translates one Oracle statement into PostgreSQL statements with '?' placeholders, whose
    // names are listed in each Statement's params; columnNames holds the Oracle name of each
    // result column, when known. SET ROLE gives the role for the server's role function to check.
    Translation Translate(const QString& oracleSql) const override;
    // Translations are not kept: always false.
    bool IsCached(const QString& oracleSql) const override;

    // The Oracle name of a result column the server named `serverName`: names without capitals
    // were unquoted (Oracle gives them in capitals); the others were quoted and stay as written.
    static QString ColumnName(const QString& serverName);

    // The Oracle error line for a server failure: `sqlState` is the SQLSTATE, `message` the
    // server's primary text (the caller keeps it beside the Oracle line).
    QString ErrorText(const QString& sqlState, const QString& message,
                      const QString& engineStatement) const;
    // `failure.code` is the SQLSTATE.
    QString ErrorText(const EngineFailure& failure) const override;

    const PgCatalog& Catalog() const { return m_catalog; }

private:
    PgCatalog m_catalog;
};

} // namespace oracle

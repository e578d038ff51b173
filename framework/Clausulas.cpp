/*
 * Rewrites the ordering of a marked statement, reads the user's rights, and ties a save to a
 * transaction. The three parts are independent of each other.
 */
#include "framework/Clausulas.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"

namespace framework {

QStringList OrderedStatement(QStringList lines, const QString& field, const QString& direction,
                             WhereMarkerRule rule)
{
    // Taken before the cut below, so a marker among the lines about to be erased still counts.
    const bool hadWhere = lines.join(QLatin1Char('\n')).contains(kWhereMarker);
    // A marker on the first line alone counts as none.
    const int marker =
        statement::LastMarkerLine(lines, kOrderByMarker, statement::FirstLine::Ignored);
    if (marker >= 0)
        lines.erase(lines.begin() + marker, lines.end());
    // A lone line SELECT * FROM T gets both markers and the ORDER BY line. Ordering that result
    // again cuts at index 2 and adds no second WHERE marker under either rule.
    const bool addWhere = rule == WhereMarkerRule::WhenTextHasNone ? !hadWhere : marker < 0;
    if (addWhere)
        lines << kWhereMarker;
    lines << kOrderByMarker;
    QString orderBy = QStringLiteral("ORDER BY ") + statement::QuotedIdentifier(field);
    if (!direction.isEmpty())
        orderBy += QLatin1Char(' ') + direction;
    lines << orderBy;
    return lines;
}

Rights ReadRights()
{
    TQuery query; // freed on every path
    query.DatabaseName = QStringLiteral("Data_Base");
    query.SQL().Add(QStringLiteral("SELECT NVL(valmo.pkg_valmo.get_NO_INSERT,0) NO_INSERT, "
                                   "NVL(valmo.pkg_valmo.get_NO_UPDATE,0) NO_UPDATE, "
                                   "NVL(valmo.pkg_valmo.get_NO_DELETE,0) NO_DELETE from DUAL"));
    query.Open();
    Rights rights;
    rights.noInsert = query.FieldByName(QStringLiteral("NO_INSERT")).AsInteger() == 1;
    rights.noUpdate = query.FieldByName(QStringLiteral("NO_UPDATE")).AsInteger() == 1;
    rights.noDelete = query.FieldByName(QStringLiteral("NO_DELETE")).AsInteger() == 1;
    return rights;
}

SaveTransaction::SaveTransaction(TDatabase& database) : m_database(database)
{
    // An empty m_guard means the transaction was already running; Commit and the destructor tell
    // the two cases apart by it.
    if (!m_database.InTransaction())
        m_guard.emplace(m_database);
}

SaveTransaction::~SaveTransaction()
{
    if (m_guard || m_done || !m_database.InTransaction())
        return; // the guard rolls back by itself
    try {
        m_database.Rollback();
    } catch (...) {
        // The failure that ended the save is the one reported.
    }
}

void SaveTransaction::Commit()
{
    if (m_guard)
        m_guard->commit();
    else if (m_database.InTransaction())
        m_database.Commit();
    // Reached only when the commit did not throw; after a failed one the destructor still attempts
    // the rollback.
    m_done = true;
}

} // namespace framework

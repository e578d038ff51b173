#pragma once

#include "framework/StatementText.h"
#include "platform/db/TransactionGuard.h"

#include <QString>
#include <QStringList>
#include <optional>

class TDatabase;

// The statement rewriting shared by the browse and detail forms: the two marker lines of a main
// query, the ORDER BY part that a title click replaces, and the user's rights.
namespace framework {

using statement::kOrderByMarker;
using statement::kWhereMarker;

enum class WhereMarkerRule
{
    WhenTextHasNone,     // the browse form: when the whole text holds no WHERE marker
    WhenNoOrderByMarker, // the detail form: exactly when no ORDER BY marker was found
};

// The statement ordered by `field` (and `direction`, "ASC"/"DESC", when given): everything from
// the ORDER BY marker on is replaced by the marker and the ORDER BY line; a WHERE marker line is
// added before them by `rule`.
QStringList OrderedStatement(QStringList lines, const QString& field, const QString& direction,
                             WhereMarkerRule rule);

// The user's rights on the connection "Data_Base" (1 means denied, null allowed).
struct Rights
{
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;
};
Rights ReadRights();

// A database transaction for one save: a TransactionGuard unless a transaction is already
// running, which the save then takes over; rolled back when the scope ends without Commit.
class SaveTransaction
{
public:
    explicit SaveTransaction(TDatabase& database);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // Commits when a transaction is active.
    void Commit();

private:
    TDatabase& m_database;
    std::optional<TransactionGuard> m_guard;
    bool m_done = false;
};

} // namespace framework

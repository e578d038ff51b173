#pragma once

#include <QString>
#include <QStringList>

class TDatabase;

// The statement rewriting shared by the browse and detail forms: the two marker lines of a main
// query, the ORDER BY part that a title click replaces, and the user's rights.
namespace framework {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// Index of the last line holding the ORDER BY marker; -1 when none (a marker on the first line
// alone counts as none).
int OrderByMarkerLine(const QStringList& lines);

// A name as a quoted identifier: between double quotes, each double quote in it doubled.
QString QuotedIdentifier(const QString& name);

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

// A database transaction for one save: started unless one is already running; rolled back when
// the scope ends without Commit (a transaction running on entry is rolled back as well, as the
// save owns whatever runs inside it).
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
    bool m_done = false;
};

} // namespace framework

/*
 * Writes one record's change with the statement for its kind, and reads one record again.
 * Parameters are mapped by name to field indexes of the dataset, and the mapping is kept with its
 * query until the statement's lines or the dataset change. Each run then copies values from the
 * new or the original list into the parameters by index.
 */
#include "platform/db/TUpdateSQL.h"

#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/oracle/OracleProfile.h"

namespace {

// The first word of a statement, past comments and blanks, in upper case.
QString firstKeyword(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql[i].isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < n && sql[end].isLetter())
        ++end;
    return sql.mid(i, end - i).toUpper();
}

} // namespace

TUpdateSQL::TUpdateSQL() = default;
TUpdateSQL::~TUpdateSQL() = default;

TStringList& TUpdateSQL::SQL(TUpdateKind kind)
{
    switch (kind) {
    case TUpdateKind::ukModify:
        return ModifySQL;
    case TUpdateKind::ukInsert:
        return InsertSQL;
    case TUpdateKind::ukDelete:
        break;
    }
    return DeleteSQL;
}

QStringList TUpdateSQL::statementOf(TUpdateKind kind) const
{
    // The cast only lets the non-const SQL() be reused to choose the list; its lines are copied,
    // and the conditions are added to the copy.
    QStringList lines = const_cast<TUpdateSQL*>(this)->SQL(kind).Lines();
    if (kind == TUpdateKind::ukInsert || UpdateMode != TUpdateMode::upWhereAll)
        return lines;
    for (const WhereColumn& column : WhereColumns) {
        const QString expression = column.expression.isEmpty() ? column.field : column.expression;
        // In SQL a null is not equal to a null, hence the second half. Field KIND with expression
        // NVL(KIND, 3) adds "AND (NVL(KIND, 3) = :OLD_KIND OR (NVL(KIND, 3) IS NULL AND :OLD_KIND
        // IS NULL))". The repeated name is one parameter of the query, so it is bound once.
        lines << QStringLiteral("   AND (%1 = :OLD_%2 OR (%1 IS NULL AND :OLD_%2 IS NULL))")
                     .arg(expression, column.field);
    }
    return lines;
}

TUpdateSQL::Binding& TUpdateSQL::prepare(TUpdateKind kind, TDataSet& dataSet)
{
    Binding& binding = m_bindings[static_cast<int>(kind)];
    const QStringList lines = statementOf(kind);
    // Must be worked out before the call below, which overwrites the lines and dataset compared
    // here.
    const bool prepared = binding.query && binding.lines == lines && binding.dataSet == &dataSet;
    prepare(binding, lines, dataSet);
    if (!prepared) {
        // A modify or delete statement must find its row: none found means another session
        // changed or deleted it, and writing nothing would lose the user's change unnoticed.
        const QString keyword = firstKeyword(lines.join(QLatin1Char('\n')));
        // Other statements, such as an anonymous block, may report no rows without failing.
        binding.mustTouchRow =
            kind != TUpdateKind::ukInsert &&
            (keyword == QLatin1String("UPDATE") || keyword == QLatin1String("DELETE"));
    }
    return binding;
}

TUpdateSQL::Binding& TUpdateSQL::prepare(Binding& binding, const QStringList& lines,
                                         TDataSet& dataSet)
{
    const QString databaseName = dynamic_cast<TQuery*>(&dataSet)
                                     ? static_cast<TQuery&>(dataSet).DatabaseName
                                     : QStringLiteral("Data_Base");
    if (!binding.query)
        binding.query = std::make_unique<TQuery>();
    // Set even when the mapping is reused, so the query follows its dataset to another database.
    binding.query->DatabaseName = databaseName;
    if (binding.lines == lines && binding.dataSet == &dataSet &&
        binding.query->SQL().Count() == lines.size())
        return binding;
    // The new text gives the query new parameters, and the loop below maps them in that order;
    // fields[i] therefore belongs to Params(i).
    binding.query->SQL().Assign(lines);
    binding.lines = lines;
    binding.dataSet = &dataSet;
    binding.fields.clear();
    for (int i = 0; i < binding.query->ParamCount(); ++i) {
        const QString& name = binding.query->Params(i).Name();
        // `:OLD_ID` takes the value of field ID as read, `:ID` its new value.
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const TField* field = dataSet.FindField(old ? name.mid(4) : name);
        if (!field) {
            // Without this the next call would take the half-filled mapping as ready and run the
            // statement with parameters unset.
            binding.dataSet = nullptr;
            throw EDatabaseError(
                QStringLiteral(
                    "%1: Field '%2' not found for parameter '%3' of the update statement")
                    .arg(dataSet.Name, old ? name.mid(4) : name, name));
        }
        binding.fields.append({field->Index(), old});
    }
    return binding;
}

void TUpdateSQL::Apply(TUpdateKind kind, TDataSet& dataSet, const QList<Variant>& values,
                       const QList<Variant>& original)
{
    Binding& binding = prepare(kind, dataSet);
    for (int i = 0; i < binding.fields.size(); ++i) {
        const auto [field, old] = binding.fields[i];
        // An index past the end of a list gives a default Variant, not an error.
        binding.query->Params(i).SetValue(old ? original.value(field) : values.value(field));
    }
    binding.query->ExecSQL();
    if (binding.mustTouchRow && binding.query->RowsAffected() == 0)
        throw EDatabaseError(
            QStringLiteral("%1: Update failed: another user changed or deleted the record")
                .arg(dataSet.Name.isEmpty() ? QStringLiteral("Dataset") : dataSet.Name),
            oracle::Profile::MaskSecrets(binding.lines.join(QLatin1Char('\n'))));
}

std::optional<QList<Variant>> TUpdateSQL::Refresh(TDataSet& dataSet, const QList<Variant>& original)
{
    if (RefreshSQL.Count() == 0)
        throw EDatabaseError(
            QStringLiteral("%1: No statement to read the record again")
                .arg(dataSet.Name.isEmpty() ? QStringLiteral("Dataset") : dataSet.Name));
    Binding& binding = prepare(m_refresh, RefreshSQL.Lines(), dataSet);
    for (int i = 0; i < binding.fields.size(); ++i) {
        const auto [field, old] = binding.fields[i];
        // Whether the name has the OLD_ prefix makes no difference here: the row is looked for by
        // its values as read.
        binding.query->Params(i).SetValue(original.value(field));
    }
    TQuery& query = *binding.query;
    query.Close();
    // An open list of the connection holds the snapshot of its open: the row as stored now is
    // seen only once those reads end (inside a transaction, the transaction's view counts).
    if (!query.Database().InTransaction())
        query.Database().releaseReadSnapshots();
    query.Open();
    if (query.IsEmpty()) {
        query.Close();
        return std::nullopt;
    }
    // Fields that the statement does not return keep their original values. The list must hold an
    // entry for each field of the dataset, as results are stored by field index.
    QList<Variant> values = original;
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        if (const TField* read = query.FindField(dataSet.Fields(i).FieldName()))
            values[i] = read->Value();
    query.Close();
    return values;
}

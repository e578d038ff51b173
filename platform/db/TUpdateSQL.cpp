#include "platform/db/TUpdateSQL.h"

#include "platform/core/Exception.h"
#include "platform/db/TQuery.h"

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

void TUpdateSQL::Apply(TUpdateKind kind, TDataSet& dataSet, const QList<Variant>& values,
                       const QList<Variant>& original)
{
    const QString databaseName = dynamic_cast<TQuery*>(&dataSet)
                                     ? static_cast<TQuery&>(dataSet).DatabaseName
                                     : QStringLiteral("Data_Base");
    if (!m_query)
        m_query = std::make_unique<TQuery>();
    m_query->DatabaseName = databaseName;
    m_query->SQL().Assign(SQL(kind).Lines());
    for (int i = 0; i < m_query->ParamCount(); ++i) {
        TParam& param = m_query->Params(i);
        QString name = param.Name();
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        if (old)
            name = name.mid(4);
        TField* field = dataSet.FindField(name);
        if (!field)
            throw EDatabaseError(QStringLiteral("%1: Field '%2' not found for parameter '%3' of the update statement")
                                     .arg(dataSet.Name, name, param.Name()));
        param.SetValue(old ? original.value(field->Index()) : values.value(field->Index()));
    }
    m_query->ExecSQL();
}

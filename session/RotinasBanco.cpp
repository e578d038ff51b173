/*
 * Collects database lookups and small data helpers used by a session. Each lookup creates its own
 * query, runs it and lets it go on return, so no state is kept here between calls. The current
 * company is not held in this code either: it is read from a package function in the database.
 * Most results come back as plain values, but the company logo may be null and a key lookup may
 * give an empty variant.
 */
#include "session/RotinasBanco.h"

#include "platform/core/Exception.h"
#include "platform/db/TQuery.h"

namespace {

// The caller owns the query, so it is destroyed on every way out, including early returns and
// exceptions.
std::unique_ptr<TQuery> newQuery(const QString& databaseName = QStringLiteral("Data_Base"))
{
    auto query = std::make_unique<TQuery>();
    query->DatabaseName = databaseName;
    return query;
}

// Raises only the letters a to z, each by the fixed distance between 'a' and 'A'. Accented letters
// keep their case: "São" becomes "SãO".
QString upperAsciiOnly(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

} // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    // Zero and negative codes stand for all companies and are answered without a query.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    auto query = newQuery();
    query->SQL().Add(QStringLiteral(
        "select RAZAO_SOCIAL NOME from VALMO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query->ParamByName(QStringLiteral("empresa")).SetAsFloat(codigoEmpresa);
    query->Open();
    const QString nome = query->FieldByName(QStringLiteral("NOME")).AsString();
    query->Close();
    return upperAsciiOnly(nome);
}

// Returns null for a missing row, a null logo, data that is not a readable BMP, or any exception.
// Callers must test the result and cannot tell these cases apart.
std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        auto query = newQuery();
        query->SQL().Add(QStringLiteral("SELECT LOGOTIPO FROM VALMO_FIS.EMPRESA"));
        query->SQL().Add(QStringLiteral(" WHERE CODIGO_EMPRESA = VALMO.PKG_VALMO.GET_EMPRESA"));
        query->Open();
        if (query->IsEmpty() || query->FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(query->FieldByName(QStringLiteral("LOGOTIPO")).AsBytes(), "BMP"))
            return nullptr;
        return image;
    } catch (...) {
        return nullptr;
    }
}

// Returns the first column of the first row whose key matches; further matches are ignored. An
// empty variant means that no row was found.
Variant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                   const QString& condicao, const Variant& valorChave)
{
    auto query = newQuery(QStringLiteral("data_base"));
    query->SQL().Clear();
    query->SQL().Add(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela +
                     QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside the condition from escaping the key test, because AND
    // binds more tightly than OR.
    if (!condicao.isEmpty())
        query->SQL().Add(QStringLiteral("AND (") + condicao + QStringLiteral(")"));
    query->ParamByName(QStringLiteral("1")).SetAsString(variant::ToString(valorChave));
    query->Open();
    if (query->IsEmpty())
        return {};
    return query->Fields(0).Value();
}

Variant EmpresaAtual()
{
    auto query = newQuery();
    query->SQL().Add(QStringLiteral("select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual"));
    query->Open();
    return QVariant::fromValue<qint64>(query->FieldByName(QStringLiteral("EMPRESA")).AsInteger());
}

// Tells whether the current record holds changes, stopping at the first changed field. A missing,
// closed or empty data set counts as unchanged.
bool RegistroAlterado(TDataSet* dataSet)
{
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const TField& field = dataSet->Fields(i);
        // Blobs are judged by their modified flag, in any state, so their contents are never
        // compared.
        if (field.IsBlob()) {
            if (field.Modified())
                return true;
            continue;
        }
        // While editing, old and new values are compared as text, so retyping the same value is no
        // change. While inserting, one non-null field is enough, even if it was filled in by a
        // default. Other states report nothing for ordinary fields.
        switch (dataSet->State()) {
        case TDataSetState::dsEdit:
            if (variant::ToString(field.NewValue()) != variant::ToString(field.OldValue()))
                return true;
            break;
        case TDataSetState::dsInsert:
            if (!field.IsNull())
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// An ordinary function, so both alternatives are evaluated before the call, unlike with the ?:
// operator.
Variant IIF(const Variant& condicao, const Variant& seVerdadeiro, const Variant& seFalso)
{
    return variant::ToBoolean(condicao) ? seVerdadeiro : seFalso;
}

TDateTime DataHoraServidor()
{
    auto query = newQuery();
    // Takes the time from the database server's clock, not the local one. The quotes preserve the
    // mixed case of the alias, which Oracle would otherwise fold to capitals.
    query->SQL().Add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query->Open();
    const TDateTime now = query->FieldByName(QStringLiteral("Data")).AsDateTime();
    query->Close();
    return now;
}

// Reads the marked session rows as name=value lines in n_value order, then deletes them, so a
// second call finds only rows added since. A row named *BDE*LANG with the value PT gives "LANG=PT"
// and a line feed.
QString CarregaParametrosSessao()
{
    auto query = newQuery(QStringLiteral("data_base"));
    query->SQL().Add(QStringLiteral(
        "select * from valmo.valmo_session where name like '*BDE*%' order by n_value"));
    query->Open();
    QString parametros;
    for (; !query->Eof(); query->Next()) {
        parametros +=
            query->FieldByName(QStringLiteral("name")).AsString().remove(QStringLiteral("*BDE*"));
        parametros += QLatin1Char('=');
        parametros += query->FieldByName(QStringLiteral("c_value")).AsString();
        parametros += QLatin1Char('\n');
    }
    // The result set is closed and the text cleared because the same query object then runs the
    // delete.
    query->Close();
    query->SQL().Clear();
    query->SQL().Add(QStringLiteral("delete valmo.valmo_session where name like '*BDE*%'"));
    query->ExecSQL();
    return parametros;
}

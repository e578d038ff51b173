// Every SQL text the module sends, run on a freshly seeded embedded database through the dataset
// layer, against the result an Oracle server gives for it: column names as Oracle describes
// them, field types, rows, effects on the data, or the ORA- error.
#include "../support/ErpTestDatabase.h"

#include "platform/core/Exception.h"
#include "platform/db/TField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The literals of this unit are UTF-8, so SQL texts and expected texts are decoded the same way.
// Read as Latin-1, the two bytes of one accented letter would become two characters and the
// comparisons with field texts would fail.
QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// --- Parameters ------------------------------------------------------------------------------

enum class Kind
{
    // The case about a bound '1,65' shows why the kind matters: sent as text, the value has to be
    // converted by the database under the session's decimal comma.
    String,
    // Also used for whole numbers, as in the company code 12 and in flags such as 1.0.
    Float,
    Integer,
    Date
};

// One value to bind before the statement runs. Bind looks the marker up by name, so the order of a
// case's parameters is free, but each name has to occur in the SQL text.
struct Param
{
    // Written without the colon of the SQL text. For the marker :1 the name is simply "1".
    QString name;
    Kind kind;
    // Only a null variant clears the parameter. An empty QString made by S is not null, so it is
    // still bound as a text.
    QVariant value; // null: the parameter is cleared
};

// The value always goes through S and is therefore never a null QString; a cleared parameter has
// to be written as a Param with a null variant, as Parametros does.
Param Str(const char* name, const char* value)
{
    return {S(name), Kind::String, S(value)};
}
// The double is kept as it is given. Rounding to the column's scale is left to the database:
// 1.123456 bound for a rate is read back as 1.1235.
Param Flt(const char* name, double value)
{
    return {S(name), Kind::Float, value};
}
Param Int(const char* name, qint64 value)
{
    return {S(name), Kind::Integer, value};
}
// Midnight in UTC, because each calendar day has one there. In a local zone the clock may skip it,
// as Brazil's did on 2018-11-04.
Param Dte(const char* name, int year, int month, int day)
{
    return {S(name), Kind::Date, QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC)};
}

// --- Expected columns and cells ---------------------------------------------------------------

enum class Type
{
    // These four are broader than the dataset's field types; IsType decides which field types
    // count as each of them.
    Text,
    Number,
    Date,
    Blob
};

// What the test expects of one result column. Names are compared with their case: an unquoted
// alias such as nome is described in upper case, a quoted one such as "Código" exactly as written.
struct Column
{
    QString name;
    Type type;
};

// Txt, Num, Dat and Blb exist so that a column list in the table reads like the select list it
// describes, in the same order.
Column Txt(const char* name)
{
    return {S(name), Type::Text};
}
Column Num(const char* name)
{
    return {S(name), Type::Number};
}
Column Dat(const char* name)
{
    return {S(name), Type::Date};
}
Column Blb(const char* name)
{
    return {S(name), Type::Blob};
}

// One expected value. The kind decides which of the other members Matches looks at; the rest keep
// their defaults. The helpers below fill the struct by position, for example N with {Number, {},
// number}, so the order of the members cannot change without changing them too.
struct Cell
{
    enum
    {
        // The first enumerator and the default, which is why Nil can return an empty initialiser.
        Null,
        Text,
        Number,
        // Has no value of its own: the field is compared with the clock at the moment of the
        // check.
        NearNow,
        DateTime,
        // Compares the leading bytes only, so that a case need not carry a whole image.
        BlobPrefix
    } kind = Null;
    QString text{};
    double number = 0;
    // Used by DateTime cells only, and always midnight UTC as At builds it.
    QDateTime when{};
    QByteArray bytes{};
};

Cell Nil()
{
    return {};
}
// For texts put together at run time, such as the first 250 characters of the long error text or a
// code joined with its description.
Cell T(const QString& text)
{
    return {Cell::Text, text};
}
// Keeps plain literals short in the table; it decodes them through S, so accented text is compared
// as characters and not as bytes.
Cell T(const char* text)
{
    return {Cell::Text, S(text)};
}
// Serves integer and fractional columns alike, because a field is read back as a double before the
// comparison.
Cell N(double number)
{
    return {Cell::Number, {}, number};
}
// Storing a time here would be wrong, since the table of cases is built before the tests run and
// the last of them may start much later.
Cell NowCell()
{
    return {Cell::NearNow};
}
// Midnight of the given day, which fits columns that hold a date without a time. Matches allows
// less than one second of difference.
Cell At(int year, int month, int day)
{
    return {Cell::DateTime, {}, 0, QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC)};
}
// The prefix ends at the first zero byte, as QByteArray takes a C string. "BM" is the signature at
// the start of a bitmap file.
Cell BlobStartingWith(const char* prefix)
{
    return {Cell::BlobPrefix, {}, 0, {}, QByteArray(prefix)};
}

// A row lists its first cells; columns beyond them are not compared.
using Row = std::vector<Cell>;

// A select that is run after the statement under test to see its effect. Its rows are compared in
// order, so a probe that can return several rows needs an ORDER BY of its own.
struct Probe
{
    QString sql{};
    // Left empty, it demands that the probe returns no row at all.
    std::vector<Row> rows{};
};

// Open a select; execute any other statement; or execute it inside a transaction that is then
// rolled back, as a failed save does.
enum class Run
{
    // Only for this way of running are columns, rows and rowCount compared.
    Open,
    // There is no result to read, so without a probe or an expected error such a case only proves
    // that the statement is accepted.
    Exec,
    // The probe afterwards has to find the data as it was: the inserted code 100 must count 0
    // rows.
    ExecRolledBack
};

// One row of the table. The cases use designated initialisers, which have to name the members in
// the order declared here; a member that is left out keeps its default. Moving a member therefore
// means reordering the cases that use it, and a new one needs a default that leaves the present
// cases alone.
struct SqlCase
{
    // Becomes part of the GoogleTest name together with the engine, so it may hold only letters,
    // digits and underscores and must differ from the others.
    std::string name{};
    // Added to the query one by one, as the screens do when they append a filter or an order to a
    // text that is already there.
    QStringList lines{};
    std::vector<Param> params{};
    Run run = Run::Open;
    // Number, order, names and types must all agree, unlike a row, which may list its first cells
    // only. Left empty, nothing about the columns is checked.
    std::vector<Column> columns{}; // compared when given
    // Leaving this out means the same as giving {}: the result must be empty, unless rowCount is
    // set.
    std::vector<Row> rows{};       // opened statements: every row, in order (unless unordered)
    // Each expected row must then find a result row of its own, at any position.
    bool unordered = false;        // the statement fixes no order
    // Any value from 0 up replaces the comparison of rows. The seeded list uses it with 33, where
    // spelling out the rows would add little.
    int rowCount = -1;             // instead of rows: only the number of rows
    // After an expected error the probe shows that the refused statement left no trace: situation
    // 99, for instance, still has its old description.
    std::optional<Probe> probe{};  // checked afterwards, also after an expected error
    // Only the code, without the colon that follows it in the message. When empty, the statement
    // has to succeed.
    QString error{};               // expected ORA- prefix
    // Running on the same session matters: NLS settings and the current company belong to it and
    // would be lost with another connection.
    QStringList setup{};           // Oracle statements run first on the same session
    // Decides whose rights kDireitos reports. VISITANTE has no row of his own and gets 1 for each
    // of the three flags.
    QString user = S("DEMO");
    // The connection is opened as Data_Base, while several cases write data_base or Data_base.
    // They can run only if the name is found without regard to case, so the different spellings
    // are part of the test.
    QString database = S("Data_Base");
    // Why the case does not apply to the server database (empty: it does).
    const char* notOnServer = "";
};

// GoogleTest finds this through the argument's namespace and prints the case by its name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const SqlCase& c, std::ostream* os)
{
    *os << c.name;
}

// --- Statements as the module builds them ----------------------------------------------------

// The main query of the tax-situation list screen.
QStringList ListaSituacoes()
{
    // The real select sits in parentheses so that a WHERE or ORDER BY appended after them can use
    // the aliases, even those of computed columns such as OPERACAO_DESCRICAO. The (+) keeps
    // situations whose reverse code is null or has no row. NVL replaces a null kind and operation,
    // but the DECODE labels read the bare columns, so a null there gives a null label.
    return {
        S("SELECT /*PRG 8124*/ *"),
        S("  FROM (SELECT S.CODIGO_SITUACAO_PIS_COFINS,"),
        S("               S.DESCRICAO,"),
        S("               NVL(S.CODIGO_TIPO_TRIBUTACAO, 3) CODIGO_TIPO_TRIBUTACAO,"),
        S("               DECODE(S.CODIGO_TIPO_TRIBUTACAO,1,'Tributada',2,'Isenta',3,'Outras') "
          "TIPO_TRIBUTACAO,"),
        S("               NVL(S.OPERACAO, 'O') OPERACAO,"),
        S("               DECODE(S.OPERACAO,'S','Saídas','E','Entradas','O','Outras') "
          "OPERACAO_DESCRICAO,"),
        S("               S.TRIBUTADO_ALIQUOTA_ZERO,"),
        S("               S.VINCULAR_RECEITA_TR,"),
        S("               S.VINCULAR_RECEITA_NT,"),
        S("               S.VINCULAR_RECEITA_EX,"),
        S("               S.CODIGO_SIT_PIS_COFINS_REVERSA,"),
        S("               S.PERMITE_PESSOA_FISICA,"),
        S("               STR.DESCRICAO DESCRICAO_SITUACAO_REVERSA,"),
        S("               S.INCIDE_CUSTO_MEDIO,"),
        S("               S.ALIQ_PIS_NAO_CUMULATIVO,"),
        S("               S.ALIQ_COFINS_NAO_CUMULATIVO,"),
        S("               S.ALIQ_PIS_CUMULATIVO,"),
        S("               S.ALIQ_COFINS_CUMULATIVO,"),
        S("               NVL(S.POSSUI_EXCECAO_BASE_PIS_COFINS,0)POSSUI_EXCECAO_BASE_PIS_COFINS,"),
        S("               NVL(S.DEDUZ_ICMS_BASE_PIS,0)DEDUZ_ICMS_BASE_PIS,"),
        S("               NVL(S.DEDUZ_ICMS_BASE_COFINS,0)DEDUZ_ICMS_BASE_COFINS,"),
        S("               NVL(S.DEDUZ_FECP_BASE_PIS,0)DEDUZ_FECP_BASE_PIS,"),
        S("               NVL(S.DEDUZ_FECP_BASE_COFINS,0)DEDUZ_FECP_BASE_COFINS"),
        S("          FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S,"),
        S("               VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STR"),
        S("         WHERE S.CODIGO_SIT_PIS_COFINS_REVERSA = STR.CODIGO_SITUACAO_PIS_COFINS(+)"),
        S("         ORDER BY S.CODIGO_SITUACAO_PIS_COFINS)"),
    };
}

std::vector<Column> ListaColunas()
{
    // Must follow the select list of ListaSituacoes position by position, 23 columns in all. The
    // trials with 1 = 0 use the same list, since a result without rows has to describe its columns
    // just as fully.
    return {Txt("CODIGO_SITUACAO_PIS_COFINS"),
            Txt("DESCRICAO"),
            Num("CODIGO_TIPO_TRIBUTACAO"),
            Txt("TIPO_TRIBUTACAO"),
            Txt("OPERACAO"),
            Txt("OPERACAO_DESCRICAO"),
            Num("TRIBUTADO_ALIQUOTA_ZERO"),
            Num("VINCULAR_RECEITA_TR"),
            Num("VINCULAR_RECEITA_NT"),
            Num("VINCULAR_RECEITA_EX"),
            Txt("CODIGO_SIT_PIS_COFINS_REVERSA"),
            Num("PERMITE_PESSOA_FISICA"),
            Txt("DESCRICAO_SITUACAO_REVERSA"),
            Num("INCIDE_CUSTO_MEDIO"),
            Num("ALIQ_PIS_NAO_CUMULATIVO"),
            Num("ALIQ_COFINS_NAO_CUMULATIVO"),
            Num("ALIQ_PIS_CUMULATIVO"),
            Num("ALIQ_COFINS_CUMULATIVO"),
            Num("POSSUI_EXCECAO_BASE_PIS_COFINS"),
            Num("DEDUZ_ICMS_BASE_PIS"),
            Num("DEDUZ_ICMS_BASE_COFINS"),
            Num("DEDUZ_FECP_BASE_PIS"),
            Num("DEDUZ_FECP_BASE_COFINS")};
}

// Seeded descriptions the cases read back.
const char* const kDesc01 = "Operação Tributável com Alíquota Básica";
// Situation 01 has 50 as its reverse, so this text also appears in the joined column of row 01;
// the filter for texts ending in "Interno" finds 01 that way.
const char* const kDesc50 = "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita "
                            "Tributada no Mercado Interno";
// Doubles as the proof of a refused update: the probes expect situation 99 to carry this text
// still.
const char* const kDesc99 = "Outras Operações";

// Leaves the situations 01, 50 and 99 of the seed and adds X1: no kind, no operation, and a
// reverse code that has no row.
QStringList PoucasSituacoes()
{
    // Four rows are few enough to list in full and still cover each operation and a missing one.
    // The insert has to come second, because the delete removes any code outside the three it
    // names. Columns the insert does not mention stay null, which is what linhaX1 expects.
    return {
        S("DELETE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS NOT IN "
          "('01', '50', '99')"),
        S("INSERT INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, "
          "DESCRICAO, CODIGO_SIT_PIS_COFINS_REVERSA) "
          "VALUES ('X1', 'Reversa sem linha', 'ZZ')"),
    };
}

// The update statements of the list screen.
QStringList ModificaSituacao()
{
    // The key is both set and searched for: the new code comes from one marker and the row is
    // found by the OLD_ one, so 99 can become 90 in a single statement. The five base flags go
    // through NVL and are stored as 0 when cleared, whereas a cleared rate or reverse code is
    // stored as null.
    return {
        S("UPDATE /*PRG 8124*/ VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
        S("   SET CODIGO_SITUACAO_PIS_COFINS     = :CODIGO_SITUACAO_PIS_COFINS,"),
        S("       DESCRICAO                      = :DESCRICAO,"),
        S("       CODIGO_TIPO_TRIBUTACAO         = :CODIGO_TIPO_TRIBUTACAO,"),
        S("       OPERACAO                       = :OPERACAO,"),
        S("       TRIBUTADO_ALIQUOTA_ZERO        = :TRIBUTADO_ALIQUOTA_ZERO,"),
        S("       VINCULAR_RECEITA_TR            = :VINCULAR_RECEITA_TR,"),
        S("       VINCULAR_RECEITA_NT            = :VINCULAR_RECEITA_NT,"),
        S("       VINCULAR_RECEITA_EX            = :VINCULAR_RECEITA_EX,"),
        S("       CODIGO_SIT_PIS_COFINS_REVERSA  = :CODIGO_SIT_PIS_COFINS_REVERSA,"),
        S("       PERMITE_PESSOA_FISICA          = :PERMITE_PESSOA_FISICA,"),
        S("       INCIDE_CUSTO_MEDIO             = :INCIDE_CUSTO_MEDIO,"),
        S("       ALIQ_PIS_NAO_CUMULATIVO        = :ALIQ_PIS_NAO_CUMULATIVO,"),
        S("       ALIQ_COFINS_NAO_CUMULATIVO     = :ALIQ_COFINS_NAO_CUMULATIVO,"),
        S("       ALIQ_PIS_CUMULATIVO            = :ALIQ_PIS_CUMULATIVO,"),
        S("       ALIQ_COFINS_CUMULATIVO         = :ALIQ_COFINS_CUMULATIVO,"),
        S("       POSSUI_EXCECAO_BASE_PIS_COFINS = NVL(:POSSUI_EXCECAO_BASE_PIS_COFINS,0),"),
        S("       DEDUZ_ICMS_BASE_PIS            = NVL(:DEDUZ_ICMS_BASE_PIS,0),"),
        S("       DEDUZ_ICMS_BASE_COFINS         = NVL(:DEDUZ_ICMS_BASE_COFINS,0),"),
        S("       DEDUZ_FECP_BASE_PIS            = NVL(:DEDUZ_FECP_BASE_PIS,0),"),
        S("       DEDUZ_FECP_BASE_COFINS         = NVL(:DEDUZ_FECP_BASE_COFINS,0)"),
        S(" WHERE CODIGO_SITUACAO_PIS_COFINS    = :OLD_CODIGO_SITUACAO_PIS_COFINS"),
    };
}

QStringList InsereSituacao()
{
    // Uses the same twenty names as the update but has no OLD_ marker, so its cases call
    // Parametros without an old code. NVL guards the same five flags, and a null description is
    // left for the table to refuse with ORA-01400.
    return {
        S("INSERT /*PRG 8124*/ INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
        S("  (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, OPERACAO,"),
        S("   TRIBUTADO_ALIQUOTA_ZERO, VINCULAR_RECEITA_TR, VINCULAR_RECEITA_NT, "
          "VINCULAR_RECEITA_EX,"),
        S("   CODIGO_SIT_PIS_COFINS_REVERSA, PERMITE_PESSOA_FISICA, INCIDE_CUSTO_MEDIO,"),
        S("   ALIQ_PIS_NAO_CUMULATIVO, ALIQ_COFINS_NAO_CUMULATIVO, ALIQ_PIS_CUMULATIVO, "
          "ALIQ_COFINS_CUMULATIVO,"),
        S("   POSSUI_EXCECAO_BASE_PIS_COFINS, DEDUZ_ICMS_BASE_PIS, DEDUZ_ICMS_BASE_COFINS,"),
        S("   DEDUZ_FECP_BASE_PIS, DEDUZ_FECP_BASE_COFINS)"),
        S("VALUES"),
        S("  (:CODIGO_SITUACAO_PIS_COFINS, :DESCRICAO, :CODIGO_TIPO_TRIBUTACAO, :OPERACAO,"),
        S("   :TRIBUTADO_ALIQUOTA_ZERO, :VINCULAR_RECEITA_TR, :VINCULAR_RECEITA_NT, "
          ":VINCULAR_RECEITA_EX,"),
        S("   :CODIGO_SIT_PIS_COFINS_REVERSA, :PERMITE_PESSOA_FISICA, :INCIDE_CUSTO_MEDIO,"),
        S("   :ALIQ_PIS_NAO_CUMULATIVO, :ALIQ_COFINS_NAO_CUMULATIVO, :ALIQ_PIS_CUMULATIVO, "
          ":ALIQ_COFINS_CUMULATIVO,"),
        S("   NVL(:POSSUI_EXCECAO_BASE_PIS_COFINS,0), NVL(:DEDUZ_ICMS_BASE_PIS,0), "
          "NVL(:DEDUZ_ICMS_BASE_COFINS,0),"),
        S("   NVL(:DEDUZ_FECP_BASE_PIS,0), NVL(:DEDUZ_FECP_BASE_COFINS,0))"),
    };
}

QStringList ExcluiSituacao()
{
    // Finds the row by the stored code and not by one the user may have typed over it, as the
    // update does.
    return {
        S("DELETE /*PRG 8124*/ FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
        S(" WHERE CODIGO_SITUACAO_PIS_COFINS = :OLD_CODIGO_SITUACAO_PIS_COFINS"),
    };
}

// The record as the update object binds it: text fields as strings, numbers as floats, nulls
// cleared.
struct Registro
{
    // The defaults describe an ordinary entry situation, so a case names only what it is about. A
    // missing code or description stays null. Numbers are written as doubles, since Parametros
    // marks them as floats.
    QVariant codigo{}, descricao{}, tipo = 1.0, operacao = S("E"), aliquotaZero = 0.0;
    // An omitted reverse code is null, so an update that does not mention it clears the column.
    QVariant receitaTr = 0.0, receitaNt = 0.0, receitaEx = 0.0, reversa{};
    QVariant pessoaFisica = 0.0, custoMedio = 0.0;
    // Rates that are not given are cleared and arrive as null, not as 0; the insert with a single
    // rate checks this.
    QVariant pisNaoCumulativo{}, cofinsNaoCumulativo{}, pisCumulativo{}, cofinsCumulativo{};
    // These also start as null, but the statements turn them into 0 by NVL. The probes therefore
    // expect Nil for a missing rate and N(0) for a missing flag.
    QVariant excecao{}, icmsPis{}, icmsCofins{}, fecpPis{}, fecpCofins{};
};

std::vector<Param> Parametros(const Registro& r, const QVariant& codigoAntigo = {})
{
    // The names have to equal the markers of both ModificaSituacao and InsereSituacao, so a new
    // column needs a line here, a member in Registro and a marker in each statement.
    std::vector<Param> params = {
        {S("CODIGO_SITUACAO_PIS_COFINS"), Kind::String, r.codigo},
        {S("DESCRICAO"), Kind::String, r.descricao},
        {S("CODIGO_TIPO_TRIBUTACAO"), Kind::Float, r.tipo},
        {S("OPERACAO"), Kind::String, r.operacao},
        {S("TRIBUTADO_ALIQUOTA_ZERO"), Kind::Float, r.aliquotaZero},
        {S("VINCULAR_RECEITA_TR"), Kind::Float, r.receitaTr},
        {S("VINCULAR_RECEITA_NT"), Kind::Float, r.receitaNt},
        {S("VINCULAR_RECEITA_EX"), Kind::Float, r.receitaEx},
        {S("CODIGO_SIT_PIS_COFINS_REVERSA"), Kind::String, r.reversa},
        {S("PERMITE_PESSOA_FISICA"), Kind::Float, r.pessoaFisica},
        {S("INCIDE_CUSTO_MEDIO"), Kind::Float, r.custoMedio},
        {S("ALIQ_PIS_NAO_CUMULATIVO"), Kind::Float, r.pisNaoCumulativo},
        {S("ALIQ_COFINS_NAO_CUMULATIVO"), Kind::Float, r.cofinsNaoCumulativo},
        {S("ALIQ_PIS_CUMULATIVO"), Kind::Float, r.pisCumulativo},
        {S("ALIQ_COFINS_CUMULATIVO"), Kind::Float, r.cofinsCumulativo},
        {S("POSSUI_EXCECAO_BASE_PIS_COFINS"), Kind::Float, r.excecao},
        {S("DEDUZ_ICMS_BASE_PIS"), Kind::Float, r.icmsPis},
        {S("DEDUZ_ICMS_BASE_COFINS"), Kind::Float, r.icmsCofins},
        {S("DEDUZ_FECP_BASE_PIS"), Kind::Float, r.fecpPis},
        {S("DEDUZ_FECP_BASE_COFINS"), Kind::Float, r.fecpCofins},
    };
    // Asks whether the caller gave an old code, not whether it is null. An insert gives none, and
    // its text has no such marker to bind.
    if (codigoAntigo.isValid())
        params.push_back({S("OLD_CODIGO_SITUACAO_PIS_COFINS"), Kind::String, codigoAntigo});
    return params;
}

// Validation of the reverse situation before a post.
QStringList SituacaoReversa()
{
    // Code and description are joined into one column: for 50 the result starts with "50 - ". The
    // key is compared as it is, so " 50" with a leading blank finds nothing, and the lower-case
    // names still come back as SITUACAO and OPERACAO.
    return {
        S("SELECT /*PRG #8160*/"),
        S("       cst.codigo_situacao_pis_cofins ||' - '|| cst.descricao situacao,"),
        S("       cst.operacao"),
        S("  FROM valmo_fis.situacao_tributaria_pis_cofins cst"),
        S(" WHERE cst.codigo_situacao_pis_cofins = :codSitTrib"),
    };
}

QStringList CodigoDuplicado()
{
    // Pads the stored code to three places, so "1" and "01" both become "001" and match that key.
    // The caller has to pad its own value in the same way: an unpadded "01" would never equal a
    // three-character text.
    return {
        S("select a.codigo_situacao_pis_cofins"),
        S("from valmo_fis.situacao_tributaria_pis_cofins a"),
        S("where lpad(a.codigo_situacao_pis_cofins,3, 0) = :CodCST"),
    };
}

QStringList DeducoesEmpresa()
{
    // The parameter is bound as an integer, the only statement of the table that uses that kind.
    // NVL makes a company without deductions answer 0, while an unknown company gives no row at
    // all.
    return {
        S("SELECT NVL(DEDUZ_ICMS_PIS,0)DEDUZ_ICMS_PIS"),
        S(", NVL(DEDUZ_ICMS_COFINS,0)DEDUZ_ICMS_COFINS"),
        S(", NVL(DEDUZ_FECP_BASE_PIS,0)DEDUZ_FECP_BASE_PIS"),
        S(", NVL(DEDUZ_FECP_BASE_COFINS,0)DEDUZ_FECP_BASE_COFINS"),
        S("FROM VALMO_FIS.EMPRESA E"),
        S("WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    };
}

// The reverse-situation lookup for a record of the given operation, as the word-search dialog
// wraps it.
QStringList PesquisaReversa(const char* operacao = "E")
{
    // The quoted titles keep case and accents and become the column names the outer select can
    // filter on, as in Upper("Descrição"). The operation is written into the text, not bound. With
    // "E" the list holds the codes of other operations, and a row whose operation is null drops
    // out too, because <> is not true for null.
    return {
        S("SELECT * FROM ("),
        S(" SELECT /*PRG #8160*/ cst.codigo_situacao_pis_cofins \"Código\",\n"
          "        cst.descricao \"Descrição\"\n"
          "   FROM valmo_fis.situacao_tributaria_pis_cofins cst\n"
          "  WHERE cst.operacao <> '%1'\n"
          "  ORDER BY \"Código\"")
            .arg(S(operacao)),
        S(")"),
        S("/* Clausula WHERE */"),
    };
}

QStringList RelatorioInconsistencias()
{
    // The star brings the table's own columns first and the shortened text last, so DESCRICAO is
    // the seventh. For the 600-character error it holds 250 characters, while DESCRICAO_ERRO still
    // has them all. The final line with one blank is kept because it belongs to the text that is
    // sent.
    return {
        S("select i.*,"),
        S("       substr(i.descricao_erro, 1, 250) descricao"),
        S("  from valmo_fis.inconsistencia_contabilizacao i"),
        S("order by i.data,"),
        S("         i.especie"),
        S(" "),
    };
}

QStringList CriterioFiltro()
{
    // Never returns a row, since 1 = 0 is false; it exists for its shape, five text columns with
    // the widths given to rpad.
    return {
        S("select  rpad(' ',2) conector, "),
        S("           rpad(' ',30) campo,"),
        S("           rpad(' ',15) operador,"),
        S("           rpad(' ',40) valor1,"),
        S("           rpad(' ',40) valor2"),
        S("    from dual"),
        S("where 1 = 0"),
    };
}

// An SQL comment, so the database ignores it; it marks the place after which conditions are
// appended. The cases include it to prove that statements with the marker run unchanged.
const QString kMarcaWhere = S("/* Clausula WHERE */");
// Stands after the conditions, as an ORDER BY has to come last. It may also end the statement with
// nothing behind it.
const QString kMarcaOrderBy = S("/* Clausula ORDER BY */");

// An error text of 600 characters, accented letters included.
QString TextoLongo()
{
    QString text;
    // The piece is 50 characters long, so twelve rounds reach exactly 600. QString counts an
    // accented letter as one, although it takes more than one byte in UTF-8.
    while (text.size() < 600)
        text += S("Lançamento sem contrapartida na conta contábil nº ");
    // Cuts nothing with the present piece, but keeps the length at 600 if the wording changes.
    return text.left(600);
}

QString Inconsistencia(const char* data, int chave, const char* especie, const char* documento,
                       const QString& erro)
{
    // A copy, because replace changes the string in place and the parameter is constant.
    QString quoted = erro;
    // A quote inside an SQL literal is written twice; a single one would end the literal early.
    quoted.replace(QLatin1Char('\''), S("''"));
    // The company is fixed at 1 and the date has to be given as DD/MM/YYYY. The last arg call
    // fills the three texts in one pass, so a percent sign with a digit inside one of them is not
    // taken for another place to fill.
    return S("INSERT INTO VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO(CODIGO_EMPRESA, DATA, CHAVE, "
             "ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
             "VALUES (1, TO_DATE('%1', 'DD/MM/YYYY'), %2, '%3', '%4', '%5')")
        .arg(S(data))
        .arg(chave)
        .arg(S(especie), S(documento), quoted);
}

QStringList TresInconsistencias()
{
    // Inserted in exactly the reverse of the report's order: sorted by date and then by kind, the
    // keys come out as 1, 2, 3. A report that ignored its ORDER BY would most likely show 3 first.
    return {
        Inconsistencia("15/12/2026", 3, "NF-e", "300", S("Histórico padrão inexistente")),
        Inconsistencia("14/12/2026", 2, "NF-e", "200", TextoLongo()),
        Inconsistencia("14/12/2026", 1, "CT-e", "100", S("Conta não informada")),
    };
}

// Serves as a statement under test and as a probe: after a refused SET_EMPRESA with 'abc' it still
// has to read the 2 that was set before.
const QString kEmpresaAtual = S("select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual");
// NVL turns a right that was never filled in into 0, so a user row with two nulls and a 1 reads 0,
// 0, 1.
const QString kDireitos =
    S("SELECT NVL(valmo.pkg_valmo.get_NO_INSERT,0) NO_INSERT, NVL(valmo.pkg_valmo.get_NO_UPDATE,0) "
      "NO_UPDATE, NVL(valmo.pkg_valmo.get_NO_DELETE,0) NO_DELETE from DUAL");
// The column is written as Descricao yet described as DESCRICAO, since unquoted names are folded
// to upper case. An additional condition is appended as a line of its own that begins with AND.
const QString kBuscaValor = S("SELECT Descricao FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                              "WHERE CODIGO_SITUACAO_PIS_COFINS = :1");
// The asterisks are ordinary characters for LIKE; only the percent sign is a wildcard. The
// comparison respects case, so a row marked *bde* is left out.
const QString kSessao =
    S("select * from valmo.valmo_session where name like '*BDE*%' order by n_value");

// The number is put into the text, which is enough for a setup statement; binding the company as a
// parameter is tested by cases of its own.
QString SetEmpresa(int codigo)
{
    return S("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(%1); END;").arg(codigo);
}

QStringList SessaoDoHost()
{
    // Three marked rows with n_value 2, 1 and 4 show the sorting, and two others must survive the
    // delete: one with the mark in small letters and one without a mark. The empty value of SCHEMA
    // CACHE DIR is expected back as null, as Oracle keeps no empty strings.
    return {
        S("INSERT INTO valmo.valmo_session(name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', "
          "2)"),
        S("INSERT INTO valmo.valmo_session(name, c_value, n_value) VALUES ('*BDE*DEFAULT COMPANY', "
          "'5', 1)"),
        S("INSERT INTO valmo.valmo_session(name, c_value, n_value) VALUES ('*BDE*SCHEMA CACHE "
          "DIR', '', 4)"),
        S("INSERT INTO valmo.valmo_session(name, c_value, n_value) VALUES ('*bde*USER NAME', 'x', "
          "0)"),
        S("INSERT INTO valmo.valmo_session(name, c_value, n_value) VALUES ('OUTRO', 'y', 3)"),
    };
}

// --- The table -------------------------------------------------------------------------------

std::vector<SqlCase> Cases()
{
    // The cells follow ListaColunas. Its reverse code 50 exists, so the joined description is that
    // of 50; the four rates are null and stay null, as the list applies no NVL to them.
    const Row linha01 = {T("01"),    T(kDesc01), N(1),  T("Tributada"), T("S"),  T("Saídas"),
                         N(0),       N(0),       N(0),  N(0),           T("50"), N(0),
                         T(kDesc50), N(0),       Nil(), Nil(),          Nil(),   Nil(),
                         N(0),       N(0),       N(0),  N(0),           N(0)};
    // The counterpart of row 01, with the reverse code pointing back to it, and the one row of the
    // four with rates. They are compared as doubles within the tolerance of Matches.
    const Row linha50 = {T("50"),    T(kDesc50), N(1),    T("Tributada"), T("E"),  T("Entradas"),
                         N(0),       N(1),       N(0),    N(0),           T("01"), N(0),
                         T(kDesc01), N(0),       N(1.65), N(7.6),         N(0.65), N(3),
                         N(0),       N(0),       N(0),    N(0),           N(0)};
    // Has no reverse code, so the outer join finds no partner: both the code and its description
    // are null, but the row remains.
    const Row linha99 = {T("99"), T(kDesc99), N(3),  T("Outras"), T("O"), T("Outras"), N(0),  N(0),
                         N(0),    N(0),       Nil(), N(0),        Nil(),  N(0),        Nil(), Nil(),
                         Nil(),   Nil(),      N(0),  N(0),        N(0),   N(0),        N(0)};
    // Shows the difference between NVL and DECODE. The stored kind and operation are null, so the
    // columns read 3 and O while both labels are null. Of the columns the insert left out, only
    // the five with NVL read 0. Code ZZ has no row, so its description is null as well.
    const Row linhaX1 = {T("X1"), T("Reversa sem linha"),
                         N(3),    Nil(),
                         T("O"),  Nil(),
                         Nil(),   Nil(),
                         Nil(),   Nil(),
                         T("ZZ"), Nil(),
                         Nil(),   Nil(),
                         Nil(),   Nil(),
                         Nil(),   Nil(),
                         N(0),    N(0),
                         N(0),    N(0),
                         N(0)};
    // Builds what the filter dialog sends: the list, the marker, a line with WHERE and one line
    // for each criterion. A second criterion has to bring its own connector, as in the one that
    // begins with OR.
    const auto filtro = [](const QStringList& condicoes) {
        // The criteria act on the outer select, so they see values after NVL and DECODE: asking
        // for kind 3 or higher finds X1, whose stored kind is null.
        return ListaSituacoes() + QStringList{kMarcaWhere, S("WHERE ")} + condicoes;
    };
    // Computed once, since the report case needs it twice: whole for the error text and cut to 250
    // characters for the short description.
    const QString longo = TextoLongo();
    // Shared by both successful updates of situation 50, whose expected rows list nine cells in
    // this column order: description, kind, reverse code, one rate, then the five flags.
    const QString probeSituacao50 =
        S("SELECT DESCRICAO, CODIGO_TIPO_TRIBUTACAO, CODIGO_SIT_PIS_COFINS_REVERSA, "
          "ALIQ_PIS_NAO_CUMULATIVO, "
          "POSSUI_EXCECAO_BASE_PIS_COFINS, DEDUZ_ICMS_BASE_PIS, DEDUZ_ICMS_BASE_COFINS, "
          "DEDUZ_FECP_BASE_PIS, "
          "DEDUZ_FECP_BASE_COFINS FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
          "CODIGO_SITUACAO_PIS_COFINS = '50'");
    // Code 90 with the description of 99. Bound together with the old code 99 it renames that row,
    // so the probe for 90 and 99 finds a single one.
    const Registro situacao99{
        .codigo = S("90"), .descricao = S(kDesc99), .tipo = 3.0, .operacao = S("O")};

    // Each entry is one statement with its expected outcome, grouped by the screen or helper that
    // sends it. To trace one: Insere_RatesRoundedToTheirFourDecimals binds 1.123456 and 7.60005,
    // runs the insert, and its probe reads 1.1235 and 7.6001. Cases that depend on the decimal
    // comma or on DD/MM/YYYY set the NLS parameters in their setup, because a new session does not
    // have them: without that step 'v=' || 1.5 gives "v=1.5". A case that changes data needs no
    // cleanup, as the database is created anew for it.
    return {
        // Server clock and session parameters taken over from the host.
        {.name = "DataHoraServidor_SysdateUnderQuotedAlias",
         .lines = {S("SELECT SYSDATE \"Data\" FROM DUAL")},
         .columns = {Dat("Data")},
         .rows = {{NowCell()}}},
        {.name = "CarregaParametrosSessao_SelectsMarkedRowsByOrder",
         .lines = {kSessao},
         .columns = {Txt("NAME"), Txt("C_VALUE"), Num("N_VALUE")},
         .rows = {{T("*BDE*DEFAULT COMPANY"), T("5"), N(1)},
                  {T("*BDE*LANGUAGE"), T("2"), N(2)},
                  {T("*BDE*SCHEMA CACHE DIR"), Nil(), N(4)}},
         .setup = SessaoDoHost(),
         .database = S("data_base")},
        {.name = "CarregaParametrosSessao_DeleteWithoutFromConsumesMarkedRows",
         .lines = {S("delete valmo.valmo_session where name like '*BDE*%'")},
         .run = Run::Exec,
         .probe = Probe{S("select name from valmo.valmo_session order by name"),
                        {{T("*bde*USER NAME")}, {T("OUTRO")}}},
         .setup = SessaoDoHost(),
         .database = S("data_base")},
        {.name = "CarregaParametrosSessao_DeleteOnEmptyTable",
         .lines = {S("delete valmo.valmo_session where name like '*BDE*%'")},
         .run = Run::Exec,
         .probe = Probe{S("select count(*) from valmo.valmo_session"), {{N(0)}}},
         .database = S("data_base")},

        // After-connect steps and the company of the session.
        {.name = "AfterConnect_SetRoleWithConfiguredPassword",
         .lines = {S("SET ROLE VALMO_USER IDENTIFIED BY {ROLE_PASSWORD}")},
         .run = Run::Exec},
        {.name = "AfterConnect_SetRoleWithWrongPassword",
         .lines = {S("SET ROLE VALMO_USER IDENTIFIED BY A1B2C3D4E5F6G7H8I9J0K1L2M3N4O")},
         .run = Run::Exec,
         .error = S("ORA-01979")},
        {.name = "AfterConnect_SetRoleOfUnknownRole",
         .lines = {S("SET ROLE OUTRO_PAPEL IDENTIFIED BY {ROLE_PASSWORD}")},
         .run = Run::Exec,
         .error = S("ORA-01924")},
        {.name = "AfterConnect_SetNlsParameters",
         .lines = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")},
         .run = Run::Exec},
        {.name = "AfterConnect_NumbersInTheSessionFormat",
         .lines = {S("SELECT TO_CHAR(1234.5, 'FM9G990D00') V, TO_NUMBER('1,5') N FROM DUAL")},
         .columns = {Txt("V"), Num("N")},
         .rows = {{T("1.234,50"), N(1.5)}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        // Conversions without a mask follow the session's NLS settings (',.' and DD/MM/YYYY).
        {.name = "Nls_NumbersJoinedIntoTextUseTheDecimalComma",
         .lines = {S("SELECT 'v=' || 1.5 V, TO_CHAR(0.5) P, TO_CHAR(-0.5) M, TO_CHAR(12) W, "
                     "'n=' || 12 || '/' || -2.25 J FROM DUAL")},
         .columns = {Txt("V"), Txt("P"), Txt("M"), Txt("W"), Txt("J")},
         .rows = {{T("v=1,5"), T(",5"), T("-,5"), T("12"), T("n=12/-2,25")}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_BoundNumberJoinedIntoText",
         .lines = {S("SELECT 'Alíquota: ' || :aliq || '%' V FROM DUAL")},
         .params = {Flt("aliq", 1.65)},
         .rows = {{T("Alíquota: 1,65%")}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_WithoutSessionSettingsThePointStays",
         .lines = {S("SELECT 'v=' || 1.5 V, TO_CHAR(0.5) P FROM DUAL")},
         .rows = {{T("v=1.5"), T(".5")}}},
        {.name = "Nls_TextInArithmeticReadWithTheDecimalComma",
         .lines = {S("SELECT '1,5' * 2 V, 10 - '0,25' W FROM DUAL")},
         .columns = {Num("V"), Num("W")},
         .rows = {{N(3), N(9.75)}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_TextWithThePointIsNoNumberUnderTheDecimalComma",
         .lines = {S("SELECT '1.5' * 2 V FROM DUAL")},
         .error = S("ORA-01722"),
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_TextThatIsNoNumberInArithmetic",
         .lines = {S("SELECT 'abc' * 2 V FROM DUAL")},
         .error = S("ORA-01722"),
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_TextWithDecimalCommaComparedWithNumbers",
         .lines =
             {S("SELECT CODIGO_SITUACAO_PIS_COFINS FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
              S(" WHERE ALIQ_PIS_NAO_CUMULATIVO = '1,65' AND '7,6' <= ALIQ_COFINS_NAO_CUMULATIVO"),
              S("   AND DESCRICAO <> '1,65' AND CODIGO_SITUACAO_PIS_COFINS < '52' ORDER BY 1")},
         .rows = {{T("50")}, {T("51")}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_BoundTextWithDecimalCommaComparedWithNumber",
         .lines =
             {S("SELECT CODIGO_SITUACAO_PIS_COFINS FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
              S(" WHERE ALIQ_PIS_NAO_CUMULATIVO = :aliq AND CODIGO_SITUACAO_PIS_COFINS < '52'"),
              S(" ORDER BY 1")},
         .params = {Str("aliq", "1,65")},
         .rows = {{T("50")}, {T("51")}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")},
         .notOnServer = "a text parameter reaches the server as a literal of unknown type, read by "
                        "the server's number input"},
        {.name = "Nls_TextComparedWithDateColumn",
         .lines = {S("SELECT CODIGO_EMPRESA FROM VALMO_FIS.EMPRESA "
                     "WHERE DATA_CADASTRO = '15/03/2020'")},
         .columns = {Num("CODIGO_EMPRESA")},
         .rows = {{N(1)}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;"),
                   S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = TO_DATE('15/03/2020', "
                     "'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 1")}},
        {.name = "Nls_TextsBoundingDateColumn",
         .lines = {S("SELECT CODIGO_EMPRESA FROM VALMO_FIS.EMPRESA "
                     "WHERE DATA_CADASTRO BETWEEN '01/03/2020' AND '31/03/2020' "
                     "OR DATA_CADASTRO IN ('02/01/1999', '03/01/1999') ORDER BY 1")},
         .rows = {{N(1)}, {N(2)}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;"),
                   S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = TO_DATE('15/03/2020', "
                     "'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 1"),
                   S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = TO_DATE('03/01/1999', "
                     "'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 2")}},
        {.name = "Nls_BoundDateComparedWithDateColumn",
         .lines = {S("SELECT CODIGO_EMPRESA FROM VALMO_FIS.EMPRESA WHERE DATA_CADASTRO = :d")},
         .params = {Dte("d", 2020, 3, 15)},
         .rows = {{N(1)}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;"),
                   S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = TO_DATE('15/03/2020', "
                     "'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 1")}},
        {.name = "Nls_TextWrittenToDateColumnByUpdate",
         .lines = {S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = '20/04/2021' "
                     "WHERE CODIGO_EMPRESA = 1")},
         .run = Run::Exec,
         .probe = Probe{S("SELECT DATA_CADASTRO FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1 "
                          "AND DATA_CADASTRO = TO_DATE('20/04/2021', 'DD/MM/YYYY')"),
                        {{At(2021, 4, 20)}}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_TextWrittenToDateColumnByInsert",
         .lines = {S("INSERT INTO VALMO_FIS.EMPRESA(CODIGO_EMPRESA, RAZAO_SOCIAL, DATA_CADASTRO) "
                     "VALUES (7, 'Filial Sete', '01/02/2022')")},
         .run = Run::Exec,
         .probe = Probe{S("SELECT DATA_CADASTRO FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 7 "
                          "AND DATA_CADASTRO = TO_DATE('01/02/2022', 'DD/MM/YYYY')"),
                        {{At(2022, 2, 1)}}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_TextWithInvalidMonthWrittenToDateColumn",
         .lines = {S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = '15/13/2020' "
                     "WHERE CODIGO_EMPRESA = 1")},
         .run = Run::Exec,
         .probe = Probe{S("SELECT DATA_CADASTRO FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"),
                        {{At(2020, 3, 15)}}},
         .error = S("ORA-01843"),
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;"),
                   S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = TO_DATE('15/03/2020', "
                     "'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 1")}},
        {.name = "Nls_TextWithInvalidDayComparedWithDateColumn",
         .lines = {S("SELECT CODIGO_EMPRESA FROM VALMO_FIS.EMPRESA "
                     "WHERE DATA_CADASTRO = '32/03/2020'")},
         .error = S("ORA-01847"),
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_TextThatIsNoDateComparedWithDateColumn",
         .lines = {S("SELECT CODIGO_EMPRESA FROM VALMO_FIS.EMPRESA WHERE DATA_CADASTRO = 'ontem'")},
         .error = S("ORA-01858"),
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_DateJoinedIntoTextAndWithoutMask",
         .lines = {S("SELECT 'Cadastro: ' || DATA_CADASTRO C, TO_CHAR(DATA_CADASTRO) D "
                     "FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")},
         .columns = {Txt("C"), Txt("D")},
         .rows = {{T("Cadastro: 15/03/2020"), T("15/03/2020")}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;"),
                   S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = TO_DATE('15/03/2020', "
                     "'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 1")}},
        // Oracle's DATE arithmetic: days between dates, dates moved by days and months, with no
        // time zone (Brazil skipped the midnight of 2018-11-04).
        {.name = "Dates_DaysAndMonthsWithoutTimeZone",
         .lines = {S("SELECT TO_DATE('04/11/2018', 'DD/MM/YYYY') A,"),
                   S("       TO_DATE('03/11/2018', 'DD/MM/YYYY') + 1 B,"),
                   S("       DATA_CADASTRO - TO_DATE('01/03/2020', 'DD/MM/YYYY') C,"),
                   S("       DATA_CADASTRO - 14 D, ADD_MONTHS(DATA_CADASTRO, -1) E,"),
                   S("       LAST_DAY(DATA_CADASTRO) F,"),
                   S("       MONTHS_BETWEEN(DATA_CADASTRO, TO_DATE('15/01/2020', 'DD/MM/YYYY')) G"),
                   S("  FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")},
         .columns = {Dat("A"), Dat("B"), Num("C"), Dat("D"), Dat("E"), Dat("F"), Num("G")},
         .rows = {{At(2018, 11, 4), At(2018, 11, 4), N(14), At(2020, 3, 1), At(2020, 2, 15),
                   At(2020, 3, 31), N(2)}},
         .setup = {S("UPDATE VALMO_FIS.EMPRESA SET DATA_CADASTRO = TO_DATE('15/03/2020', "
                     "'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 1")}},
        // A text column in arithmetic is read as a number under the session's NLS settings.
        {.name = "Nls_TextColumnInArithmetic",
         .lines = {S("SELECT 2 * T.V R, T.V - 1 S FROM (SELECT '1,5' V FROM DUAL) T")},
         .columns = {Num("R"), Num("S")},
         .rows = {{N(3), N(0.5)}},
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        {.name = "Nls_TextColumnThatIsNoNumberInArithmetic",
         .lines = {S("SELECT 2 + T.V R FROM (SELECT 'abc' V FROM DUAL) T")},
         .error = S("ORA-01722"),
         .setup = {S("BEGIN VALMO.SET_NLS_PARAMETERS; END;")}},
        // The lookups' accent-free search: a word typed without accents finds accented text.
        {.name = "Pesquisa_WordWithoutAccentsFindsAccentedText",
         .lines = {S("SELECT S.CODIGO_SITUACAO_PIS_COFINS, UNACCENT_LOWER(S.DESCRICAO) D"),
                   S("  FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S"),
                   S(" WHERE UNACCENT_UPPER(S.DESCRICAO) LIKE UNACCENT_UPPER('%aliquota zero')"),
                   S(" ORDER BY 1")},
         .columns = {Txt("CODIGO_SITUACAO_PIS_COFINS"), Txt("D")},
         .rows = {{T("04"), T("operacao tributavel monofasica - revenda a aliquota zero")},
                  {T("06"), T("operacao tributavel a aliquota zero")},
                  {T("73"), T("operacao de aquisicao a aliquota zero")}}},
        {.name = "AfterConnect_SetEmpresaWithFloatParameter",
         .lines = {S("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;")},
         .params = {Flt("empresa", 12)},
         .run = Run::Exec,
         .probe = Probe{kEmpresaAtual, {{N(12)}}}},
        {.name = "AfterConnect_SetEmpresaRefusesText",
         .lines = {S("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;")},
         .params = {Str("empresa", "abc")},
         .run = Run::Exec,
         .probe = Probe{kEmpresaAtual, {{N(2)}}},
         .error = S("ORA-06502"),
         .setup = {SetEmpresa(2)}},
        {.name = "AfterConnect_SetEmpresaWithTextLiteral",
         .lines = {S("BEGIN VALMO.PKG_VALMO.SET_EMPRESA('abc'); END;")},
         .run = Run::Exec,
         .error = S("ORA-06502")},
        {.name = "EmpresaAtual_ReadsCompanySetForSession",
         .lines = {kEmpresaAtual},
         .columns = {Num("EMPRESA")},
         .rows = {{N(2)}},
         .setup = {SetEmpresa(2)}},
        {.name = "EmpresaAtual_NullBeforeAnyCompanyIsSet",
         .lines = {kEmpresaAtual},
         .columns = {Num("EMPRESA")},
         .rows = {{Nil()}}},

        // Company name and logo.
        {.name = "NomeEmpresa_NameOfCompany",
         .lines = {S(
             "select RAZAO_SOCIAL NOME from VALMO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")},
         .params = {Flt("empresa", 1)},
         .columns = {Txt("NOME")},
         .rows = {{T("Comércio de Peças Ação Ltda")}}},
        {.name = "NomeEmpresa_NoRowForUnknownCompany",
         .lines = {S(
             "select RAZAO_SOCIAL NOME from VALMO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")},
         .params = {Flt("empresa", 99)},
         .columns = {Txt("NOME")},
         .rows = {}},
        {.name = "LogotipoEmpresa_BitmapOfCurrentCompany",
         .lines = {S("SELECT LOGOTIPO FROM VALMO_FIS.EMPRESA"),
                   S(" WHERE CODIGO_EMPRESA = VALMO.PKG_VALMO.GET_EMPRESA")},
         .columns = {Blb("LOGOTIPO")},
         .rows = {{BlobStartingWith("BM")}},
         .setup = {SetEmpresa(1)}},
        {.name = "LogotipoEmpresa_NullLogo",
         .lines = {S("SELECT LOGOTIPO FROM VALMO_FIS.EMPRESA"),
                   S(" WHERE CODIGO_EMPRESA = VALMO.PKG_VALMO.GET_EMPRESA")},
         .rows = {{Nil()}},
         .setup = {SetEmpresa(2)}},
        {.name = "LogotipoEmpresa_NoRowWithoutCurrentCompany",
         .lines = {S("SELECT LOGOTIPO FROM VALMO_FIS.EMPRESA"),
                   S(" WHERE CODIGO_EMPRESA = VALMO.PKG_VALMO.GET_EMPRESA")},
         .rows = {}},

        // Generic single-value lookup, as the reverse-situation exit calls it.
        {.name = "BuscaValor_WithoutCondition",
         .lines = {kBuscaValor},
         .params = {Str("1", "99")},
         .columns = {Txt("DESCRICAO")},
         .rows = {{T(kDesc99)}},
         .database = S("data_base")},
        {.name = "BuscaValor_WithConditionLine",
         .lines = {kBuscaValor, S("AND ( OPERACAO <> 'E')")},
         .params = {Str("1", "01")},
         .columns = {Txt("DESCRICAO")},
         .rows = {{T(kDesc01)}},
         .database = S("data_base")},
        {.name = "BuscaValor_ConditionExcludesSameOperation",
         .lines = {kBuscaValor, S("AND ( OPERACAO <> 'E')")},
         .params = {Str("1", "50")},
         .rows = {},
         .database = S("data_base")},
        {.name = "BuscaValor_EmptyKeyMatchesNothing",
         .lines = {kBuscaValor},
         .params = {Str("1", "")},
         .rows = {},
         .database = S("data_base")},

        // Error translation and the accounting branch.
        {.name = "MensagemErro_UniqueConstraint",
         .lines = {S("select valmo.pkg_erro.mensagem_erro(:1) mensagem from dual")},
         .params = {Str("1", "ORA-00001: unique constraint "
                             "(VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS) violated")},
         .columns = {Txt("MENSAGEM")},
         .rows = {{T("Registro já cadastrado: já existe um registro com esta chave "
                     "(VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS).")}}},
        {.name = "MensagemErro_ApplicationErrorGivesItsOwnText",
         .lines = {S("select valmo.pkg_erro.mensagem_erro(:1) mensagem from dual")},
         .params = {Str("1", "ORA-20001: Situação bloqueada para alteração\nORA-06512: at line 1")},
         .columns = {Txt("MENSAGEM")},
         .rows = {{T("Situação bloqueada para alteração")}}},
        {.name = "MensagemErro_TextWithoutCode",
         .lines = {S("select valmo.pkg_erro.mensagem_erro(:1) mensagem from dual")},
         .params = {Str("1", "Falha de comunicação")},
         .rows = {{T("Falha de comunicação")}}},
        {.name = "Contabilizacao_GravaInconsistencia",
         .lines = {S("BEGIN  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;")},
         .run = Run::Exec,
         .probe = Probe{S("SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                          "FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO"),
                        {{N(1), At(2026, 12, 14), N(1001), T("NF-e"), T("123"),
                          T("Conta não informada")}}},
         .setup = {S("INSERT INTO VALMO_FIS.CTB_ONLINE_INCONSISTENCIA(CODIGO_EMPRESA, DATA, CHAVE, "
                     "ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                     "VALUES (1, TO_DATE('14/12/2026', 'DD/MM/YYYY'), 1001, 'NF-e', '123', 'Conta "
                     "não informada')")}},
        {.name = "Contabilizacao_ZeraInconsistenciaAndDelete",
         .lines = {S("BEGIN  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                     "VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;")},
         .run = Run::Exec,
         .probe =
             Probe{S("SELECT COUNT(*) FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO"), {{N(0)}}},
         .setup = TresInconsistencias()},
        {.name = "RelatorioInconsistencias_OrderedByDateThenKindWithShortDescription",
         .lines = RelatorioInconsistencias(),
         .columns = {Num("CODIGO_EMPRESA"), Dat("DATA"), Num("CHAVE"), Txt("ESPECIE"),
                     Txt("DOCUMENTO"), Txt("DESCRICAO_ERRO"), Txt("DESCRICAO")},
         .rows = {{N(1), At(2026, 12, 14), N(1), T("CT-e"), T("100"), T("Conta não informada"),
                   T("Conta não informada")},
                  {N(1), At(2026, 12, 14), N(2), T("NF-e"), T("200"), T(longo), T(longo.left(250))},
                  {N(1), At(2026, 12, 15), N(3), T("NF-e"), T("300"),
                   T("Histórico padrão inexistente"), T("Histórico padrão inexistente")}},
         .setup = TresInconsistencias()},
        {.name = "RelatorioInconsistencias_EmptyTableStillDescribesColumns",
         .lines = RelatorioInconsistencias(),
         .columns = {Num("CODIGO_EMPRESA"), Dat("DATA"), Num("CHAVE"), Txt("ESPECIE"),
                     Txt("DOCUMENTO"), Txt("DESCRICAO_ERRO"), Txt("DESCRICAO")},
         .rows = {}},

        // Rights of the user.
        {.name = "Direitos_UserWithAllRights",
         .lines = {kDireitos},
         .columns = {Num("NO_INSERT"), Num("NO_UPDATE"), Num("NO_DELETE")},
         .rows = {{N(0), N(0), N(0)}}},
        {.name = "Direitos_UserWithoutRowGetsDefaultRow",
         .lines = {kDireitos},
         .columns = {Num("NO_INSERT"), Num("NO_UPDATE"), Num("NO_DELETE")},
         .rows = {{N(1), N(1), N(1)}},
         .user = S("VISITANTE")},
        {.name = "Direitos_NullRightsReadAsZero",
         .lines = {kDireitos},
         .rows = {{N(0), N(0), N(1)}},
         .setup = {S("UPDATE VALMO.USUARIO_DIREITO SET NO_INSERT = NULL, NO_UPDATE = NULL, "
                     "NO_DELETE = 1 WHERE USUARIO = 'DEMO'")}},

        // The tax-situation list.
        {.name = "Lista_SeededTable",
         .lines = ListaSituacoes(),
         .columns = ListaColunas(),
         .rowCount = 33},
        {.name = "Lista_OuterJoinNvlDecodeAndOrder",
         .lines = ListaSituacoes(),
         .columns = ListaColunas(),
         .rows = {linha01, linha50, linha99, linhaX1},
         .setup = PoucasSituacoes()},
        {.name = "Lista_TitleClickAppendsMarkersAndOrder",
         .lines = ListaSituacoes() +
                  QStringList{kMarcaWhere, kMarcaOrderBy, S("ORDER BY \"OPERACAO_DESCRICAO\"")},
         .rows = {{T("50")}, {T("99")}, {T("01")}, {T("X1")}},
         .setup = PoucasSituacoes()},
        {.name = "Lista_HeaderClickDescendingPutsNullsFirst",
         .lines = ListaSituacoes() + QStringList{kMarcaWhere, kMarcaOrderBy,
                                                 S("ORDER BY \"OPERACAO_DESCRICAO\" DESC")},
         .rows = {{T("X1")}, {T("01")}, {T("99")}, {T("50")}},
         .setup = PoucasSituacoes()},
        {.name = "Lista_FilterThenOrder",
         .lines = filtro({S("  \"CODIGO_TIPO_TRIBUTACAO\" >= 3")}) +
                  QStringList{kMarcaOrderBy, S("ORDER BY \"CODIGO_SITUACAO_PIS_COFINS\" DESC")},
         .rows = {{T("X1")}, {T("99")}},
         .setup = PoucasSituacoes()},

        // Criteria of the filter dialog appended after the list's closing parenthesis.
        {.name = "Filtro_IgualOnText",
         .lines = filtro({S("  \"OPERACAO\" = 'E'")}),
         .rows = {{T("50")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_SecondCriterionWithOu",
         .lines =
             filtro({S("  \"OPERACAO\" = 'E'"), S("OR  \"CODIGO_SITUACAO_PIS_COFINS\" = '99'")}),
         .rows = {{T("50")}, {T("99")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_DiferenteOnNvlColumn",
         .lines = filtro({S("  \"OPERACAO\" <> 'O'")}),
         .rows = {{T("01")}, {T("50")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_IniciadoOnDecodeColumn",
         .lines = filtro({S("  \"TIPO_TRIBUTACAO\" LIKE 'Trib%'")}),
         .rows = {{T("01")}, {T("50")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_LikeIsCaseSensitive",
         .lines = filtro({S("  \"TIPO_TRIBUTACAO\" LIKE '%tributada%'")}),
         .rows = {},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_FinalizadoOnOuterJoinedColumn",
         .lines = filtro({S("  \"DESCRICAO_SITUACAO_REVERSA\" LIKE '%Interno'")}),
         .rows = {{T("01")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_ContendoWithAccents",
         .lines = filtro({S("  \"OPERACAO_DESCRICAO\" LIKE '%ída%'")}),
         .rows = {{T("01")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_NuloOnDecodeColumn",
         .lines = filtro({S("  \"TIPO_TRIBUTACAO\" IS NULL ")}),
         .rows = {{T("X1")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_MaiorIgualOnNvlNumber",
         .lines = filtro({S("  \"CODIGO_TIPO_TRIBUTACAO\" >= 3")}),
         .rows = {{T("99")}, {T("X1")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_EntreOnRate",
         .lines = filtro({S("  \"ALIQ_COFINS_NAO_CUMULATIVO\" BETWEEN 7 AND 8")}),
         .rows = {{T("50")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_DentroOnText",
         .lines = filtro({S("  \"CODIGO_SITUACAO_PIS_COFINS\" IN ('01','99')")}),
         .rows = {{T("01")}, {T("99")}},
         .setup = PoucasSituacoes()},
        {.name = "Filtro_TextWithDoubledQuote",
         .lines = filtro({S("  \"DESCRICAO\" = 'Reversa d''água'")}),
         .rows = {{T("X2"), T("Reversa d'água")}},
         .setup =
             PoucasSituacoes() +
             QStringList{S(
                 "INSERT INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, "
                 "DESCRICAO) "
                 "VALUES ('X2', 'Reversa d''água')")}},
        {.name = "Filtro_EntreOnDateWithDialogDateFormat",
         .lines = {S("select i.*"), S("  from valmo_fis.inconsistencia_contabilizacao i"),
                   kMarcaWhere, S("WHERE "),
                   S("  \"DATA\" BETWEEN TO_DATE('14/12/2026', 'DD-MM-YYYY') AND "
                     "TO_DATE('14/12/2026', 'DD-MM-YYYY')"),
                   kMarcaOrderBy, S("ORDER BY \"CHAVE\"")},
         .rows = {{N(1), At(2026, 12, 14), N(1)}, {N(1), At(2026, 12, 14), N(2)}},
         .setup = TresInconsistencias()},
        {.name = "Filtro_TrialWithCriteriaReturnsNoRowsButDescribesColumns",
         .lines = filtro({S("  \"OPERACAO\" = 'E'")}) + QStringList{S("AND 1 = 0")},
         .columns = ListaColunas(),
         .rows = {}},
        {.name = "Filtro_TrialWithoutCriteria",
         .lines = ListaSituacoes() + QStringList{S("WHERE 1 = 0")},
         .columns = ListaColunas(),
         .rows = {}},
        {.name = "Filtro_TrialOnUnknownColumnFails",
         .lines = filtro({S("  \"NAO_EXISTE\" = 'E'")}) + QStringList{S("AND 1 = 0")},
         .error = S("ORA-00904")},
        {.name = "Filtro_CriteriaTableShape",
         .lines = CriterioFiltro(),
         .columns = {Txt("CONECTOR"), Txt("CAMPO"), Txt("OPERADOR"), Txt("VALOR1"), Txt("VALOR2")},
         .rows = {},
         .database = S("Data_base")},

        // Update statements of the list screen.
        {.name = "Modifica_NullBaseFlagsAreStoredAsZero",
         .lines = ModificaSituacao(),
         .params = Parametros(
             {.codigo = S("50"), .descricao = S("Crédito básico"), .tipo = 2.0, .receitaTr = 1.0},
             S("50")),
         .run = Run::Exec,
         .probe = Probe{probeSituacao50,
                        {{T("Crédito básico"), N(2), Nil(), Nil(), N(0), N(0), N(0), N(0), N(0)}}},
         .setup = {S("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET "
                     "POSSUI_EXCECAO_BASE_PIS_COFINS = 1, "
                     "DEDUZ_ICMS_BASE_PIS = 1, DEDUZ_FECP_BASE_COFINS = 1 WHERE "
                     "CODIGO_SITUACAO_PIS_COFINS = '50'")}},
        {.name = "Modifica_GivenFlagsAndRatesAreStored",
         .lines = ModificaSituacao(),
         .params = Parametros({.codigo = S("50"),
                               .descricao = S(kDesc50),
                               .receitaTr = 1.0,
                               .reversa = S("01"),
                               .pisNaoCumulativo = 1.65,
                               .cofinsNaoCumulativo = 7.6,
                               .pisCumulativo = 0.65,
                               .cofinsCumulativo = 3.0,
                               .excecao = 1.0,
                               .icmsPis = 1.0,
                               .icmsCofins = 0.0,
                               .fecpPis = 1.0,
                               .fecpCofins = 0.0},
                              S("50")),
         .run = Run::Exec,
         .probe = Probe{probeSituacao50,
                        {{T(kDesc50), N(1), T("01"), N(1.65), N(1), N(1), N(0), N(1), N(0)}}}},
        {.name = "Modifica_ChangesTheKey",
         .lines = ModificaSituacao(),
         .params = Parametros(situacao99, S("99")),
         .run = Run::Exec,
         .probe = Probe{S("SELECT CODIGO_SITUACAO_PIS_COFINS, DESCRICAO FROM "
                          "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                          "WHERE CODIGO_SITUACAO_PIS_COFINS IN ('90', '99')"),
                        {{T("90"), T(kDesc99)}}}},
        {.name = "Modifica_KeyOntoExistingCode",
         .lines = ModificaSituacao(),
         .params = Parametros(
             {.codigo = S("50"), .descricao = S(kDesc99), .tipo = 3.0, .operacao = S("O")},
             S("99")),
         .run = Run::Exec,
         .probe = Probe{S("SELECT DESCRICAO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                          "CODIGO_SITUACAO_PIS_COFINS = '99'"),
                        {{T(kDesc99)}}},
         .error = S("ORA-00001")},
        {.name = "Modifica_EmptyDescriptionIsNull",
         .lines = ModificaSituacao(),
         .params = Parametros(
             {.codigo = S("99"), .descricao = S(""), .tipo = 3.0, .operacao = S("O")}, S("99")),
         .run = Run::Exec,
         .error = S("ORA-01407")},
        {.name = "Modifica_RefusedByOnlineAccounting",
         .lines = ModificaSituacao(),
         .params = Parametros(
             {.codigo = S("99"), .descricao = S("Alterada"), .tipo = 3.0, .operacao = S("O")},
             S("99")),
         .run = Run::Exec,
         .probe = Probe{S("SELECT DESCRICAO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                          "CODIGO_SITUACAO_PIS_COFINS = '99'"),
                        {{T(kDesc99)}}},
         .error = S("ORA-20100"),
         .setup = {S("UPDATE VALMO_FIS.CTB_ONLINE_CONFIG SET FALHAR = 1")}},
        {.name = "Insere_NewSituationWithNullFlagsAndRates",
         .lines = InsereSituacao(),
         .params = Parametros({.codigo = S("100"),
                               .descricao = S("Nova situação de entrada"),
                               .pisNaoCumulativo = 1.65}),
         .run = Run::Exec,
         .probe =
             Probe{S("SELECT CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, "
                     "OPERACAO, "
                     "ALIQ_PIS_NAO_CUMULATIVO, ALIQ_COFINS_NAO_CUMULATIVO, "
                     "CODIGO_SIT_PIS_COFINS_REVERSA, "
                     "POSSUI_EXCECAO_BASE_PIS_COFINS, DEDUZ_ICMS_BASE_PIS, DEDUZ_ICMS_BASE_COFINS, "
                     "DEDUZ_FECP_BASE_PIS, DEDUZ_FECP_BASE_COFINS "
                     "FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                     "CODIGO_SITUACAO_PIS_COFINS = '100'"),
                   {{T("100"), T("Nova situação de entrada"), N(1), T("E"), N(1.65), Nil(), Nil(),
                     N(0), N(0), N(0), N(0), N(0)}}}},
        {.name = "Insere_RatesRoundedToTheirFourDecimals",
         .lines = InsereSituacao(),
         .params = Parametros({.codigo = S("100"),
                               .descricao = S("Alíquotas longas"),
                               .pisNaoCumulativo = 1.123456,
                               .cofinsNaoCumulativo = 7.60005}),
         .run = Run::Exec,
         .probe = Probe{S("SELECT ALIQ_PIS_NAO_CUMULATIVO, ALIQ_COFINS_NAO_CUMULATIVO FROM "
                          "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                          "CODIGO_SITUACAO_PIS_COFINS = '100'"),
                        {{N(1.1235), N(7.6001)}}}},
        {.name = "Insere_RateBeyondThePrecision",
         .lines = InsereSituacao(),
         .params = Parametros(
             {.codigo = S("100"), .descricao = S("Alíquota enorme"), .pisCumulativo = 123456.0}),
         .run = Run::Exec,
         .probe = Probe{S("SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                          "CODIGO_SITUACAO_PIS_COFINS = '100'"),
                        {{N(0)}}},
         .error = S("ORA-01438")},
        {.name = "Insere_FlagOfTwoDigits",
         .lines = InsereSituacao(),
         .params = Parametros({.codigo = S("100"), .descricao = S("Tipo 12"), .tipo = 12.0}),
         .run = Run::Exec,
         .error = S("ORA-01438")},
        {.name = "Insere_EmptyReverseCodeIsStoredAsNull",
         .lines = InsereSituacao(),
         .params =
             Parametros({.codigo = S("100"), .descricao = S("Sem reversa"), .reversa = S("")}),
         .run = Run::Exec,
         .probe = Probe{S("SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                          "WHERE CODIGO_SITUACAO_PIS_COFINS = '100' AND "
                          "CODIGO_SIT_PIS_COFINS_REVERSA IS NULL"),
                        {{N(1)}}}},
        {.name = "Insere_UndoneByRollback",
         .lines = InsereSituacao(),
         .params = Parametros({.codigo = S("100"), .descricao = S("Desfeita")}),
         .run = Run::ExecRolledBack,
         .probe = Probe{S("SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                          "CODIGO_SITUACAO_PIS_COFINS = '100'"),
                        {{N(0)}}}},
        {.name = "Insere_DuplicateCode",
         .lines = InsereSituacao(),
         .params = Parametros({.codigo = S("01"), .descricao = S("Repetida")}),
         .run = Run::Exec,
         .error = S("ORA-00001")},
        {.name = "Insere_CodeLongerThanThree",
         .lines = InsereSituacao(),
         .params = Parametros({.codigo = S("1000"), .descricao = S("Longa")}),
         .run = Run::Exec,
         .error = S("ORA-12899")},
        {.name = "Insere_EmptyDescriptionIsNull",
         .lines = InsereSituacao(),
         .params = Parametros({.codigo = S("100"), .descricao = S("")}),
         .run = Run::Exec,
         .probe = Probe{S("SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                          "CODIGO_SITUACAO_PIS_COFINS = '100'"),
                        {{N(0)}}},
         .error = S("ORA-01400")},
        {.name = "Exclui_ByOldKey",
         .lines = ExcluiSituacao(),
         .params = {Str("OLD_CODIGO_SITUACAO_PIS_COFINS", "99")},
         .run = Run::Exec,
         .probe = Probe{S("SELECT CODIGO_SITUACAO_PIS_COFINS FROM "
                          "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                          "WHERE CODIGO_SITUACAO_PIS_COFINS IN ('98', '99')"),
                        {{T("98")}}}},

        // Checks before a post.
        {.name = "Reversa_ExistingSituation",
         .lines = SituacaoReversa(),
         .params = {Str("codSitTrib", "50")},
         .columns = {Txt("SITUACAO"), Txt("OPERACAO")},
         .rows = {{T(QStringLiteral("50 - ") + S(kDesc50)), T("E")}}},
        {.name = "Reversa_UnknownCode",
         .lines = SituacaoReversa(),
         .params = {Str("codSitTrib", "ZZ")},
         .columns = {Txt("SITUACAO"), Txt("OPERACAO")},
         .rows = {}},
        {.name = "Reversa_UntrimmedCodeDoesNotMatch",
         .lines = SituacaoReversa(),
         .params = {Str("codSitTrib", " 50")},
         .rows = {}},
        {.name = "Duplicado_PaddedKeyFindsTwoDigitCode",
         .lines = CodigoDuplicado(),
         .params = {Str("CodCST", "001")},
         .columns = {Txt("CODIGO_SITUACAO_PIS_COFINS")},
         .rows = {{T("01")}}},
        // "1", "01" and "001" are one code: the database keeps one of them.
        {.name = "Duplicado_PaddedKeyFindsTheCodeWrittenUnpadded",
         .lines = CodigoDuplicado(),
         .params = {Str("CodCST", "001")},
         .rows = {{T("1")}},
         .setup = {S("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET "
                     "CODIGO_SITUACAO_PIS_COFINS = '1' WHERE CODIGO_SITUACAO_PIS_COFINS = '01'")}},
        {.name = "Duplicado_TheDatabaseRefusesAnotherWritingOfTheCode",
         .lines = {S(
             "INSERT INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, "
             "DESCRICAO) VALUES ('001', 'Zero zero um')")},
         .run = Run::Exec,
         .error = S("ORA-00001")},
        {.name = "Duplicado_NewCode",
         .lines = CodigoDuplicado(),
         .params = {Str("CodCST", "100")},
         .rows = {}},
        {.name = "Deducoes_CompanyOne",
         .lines = DeducoesEmpresa(),
         .params = {Int("CODIGO_EMPRESA", 1)},
         .columns = {Num("DEDUZ_ICMS_PIS"), Num("DEDUZ_ICMS_COFINS"), Num("DEDUZ_FECP_BASE_PIS"),
                     Num("DEDUZ_FECP_BASE_COFINS")},
         .rows = {{N(1), N(1), N(0), N(0)}}},
        {.name = "Deducoes_CompanyTwo",
         .lines = DeducoesEmpresa(),
         .params = {Int("CODIGO_EMPRESA", 2)},
         .rows = {{N(1), N(1), N(1), N(1)}}},
        {.name = "Deducoes_NullDeductionsReadAsZero",
         .lines = DeducoesEmpresa(),
         .params = {Int("CODIGO_EMPRESA", 3)},
         .columns = {Num("DEDUZ_ICMS_PIS"), Num("DEDUZ_ICMS_COFINS"), Num("DEDUZ_FECP_BASE_PIS"),
                     Num("DEDUZ_FECP_BASE_COFINS")},
         .rows = {{N(0), N(0), N(0), N(0)}},
         .setup = {S("INSERT INTO VALMO_FIS.EMPRESA(CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Sem "
                     "Deduções Ltda')")}},
        {.name = "Deducoes_UnknownCompany",
         .lines = DeducoesEmpresa(),
         .params = {Int("CODIGO_EMPRESA", 9)},
         .rows = {}},

        // Reverse-situation lookup through the word-search dialog.
        {.name = "Pesquisa_QuotedTitlesOrderedByCode",
         .lines = PesquisaReversa() + QStringList{kMarcaOrderBy},
         .columns = {Txt("Código"), Txt("Descrição")},
         .rows = {{T("01"), T(kDesc01)},
                  {T("02"), T("Operação Tributável com Alíquota Diferenciada")},
                  {T("03"), T("Operação Tributável com Alíquota por Unidade de Medida de Produto")},
                  {T("04"), T("Operação Tributável Monofásica - Revenda a Alíquota Zero")},
                  {T("05"), T("Operação Tributável por Substituição Tributária")},
                  {T("06"), T("Operação Tributável a Alíquota Zero")},
                  {T("07"), T("Operação Isenta da Contribuição")},
                  {T("08"), T("Operação sem Incidência da Contribuição")},
                  {T("09"), T("Operação com Suspensão da Contribuição")},
                  {T("49"), T("Outras Operações de Saída")},
                  {T("99"), T(kDesc99)}}},
        {.name = "Pesquisa_UpperContendo",
         .lines = PesquisaReversa() +
                  QStringList{S("WHERE Upper(\"Descrição\") LIKE '%ISENTA%' "), kMarcaOrderBy},
         .rows = {{T("07")}}},
        {.name = "Pesquisa_UpperOfAccentedTextThenOrderByDescription",
         .lines = PesquisaReversa("S") +
                  QStringList{S("WHERE Upper(\"Descrição\") LIKE 'OPERAÇÃO DE AQUISIÇÃO%' "),
                              kMarcaOrderBy, S("ORDER BY \"Descrição\"")},
         .rows = {{T("73"), T("Operação de Aquisição a Alíquota Zero")},
                  {T("71"), T("Operação de Aquisição com Isenção")},
                  {T("72"), T("Operação de Aquisição com Suspensão")},
                  {T("75"), T("Operação de Aquisição por Substituição Tributária")},
                  {T("70"), T("Operação de Aquisição sem Direito a Crédito")},
                  {T("74"), T("Operação de Aquisição sem Incidência da Contribuição")}}},
        {.name = "Pesquisa_WordWithSmallAccentedLettersDoesNotMatchUpper",
         .lines = PesquisaReversa() +
                  QStringList{S("WHERE Upper(\"Descrição\") LIKE '%AçãO%' "), kMarcaOrderBy},
         .rows = {}},
        {.name = "Pesquisa_IdenticoEquals",
         .lines = PesquisaReversa() + QStringList{S("WHERE \"Código\" = '01' "), kMarcaOrderBy},
         .rows = {{T("01"), T(kDesc01)}}},
        {.name = "Pesquisa_RelationalOperatorComparesText",
         .lines = PesquisaReversa() + QStringList{S("WHERE \"Código\" < '05' "), kMarcaOrderBy},
         .rows = {{T("01")}, {T("02")}, {T("03")}, {T("04")}}},
        {.name = "Pesquisa_WordWithQuote",
         .lines = PesquisaReversa() +
                  QStringList{S("WHERE Upper(\"Descrição\") LIKE '%D''ÁGUA%' "), kMarcaOrderBy},
         .rows = {}},
        {.name = "PesquisaGrade_TitleClickSingleLine",
         .lines = {S(
             "select cst.codigo_situacao_pis_cofins \"Código\", cst.descricao \"Descrição\" "
             "from valmo_fis.situacao_tributaria_pis_cofins cst  where upper(cst.descricao) like "
             ":WordSearch "
             "order by \"Descrição\" DESC /* ORDER DESC */")},
         .params = {Str("WordSearch", "%SUSPENSÃO%")},
         .columns = {Txt("Código"), Txt("Descrição")},
         .rows = {{T("72")}, {T("09")}}},
        {.name = "PesquisaRelatorio_SelectionColumnAndSearch",
         .lines = {S("SELECT T.*  FROM ("),
                   S("select 0 SEL, cst.codigo_situacao_pis_cofins \"Código\", cst.descricao "
                     "\"Descrição\" "
                     "from valmo_fis.situacao_tributaria_pis_cofins cst"),
                   S(") T "), kMarcaWhere, S("WHERE Upper(\"Descrição\") LIKE '%SUSPENSÃO%' "),
                   kMarcaOrderBy},
         .columns = {Num("SEL"), Txt("Código"), Txt("Descrição")},
         .rows = {{N(0), T("09")}, {N(0), T("72")}},
         .unordered = true},
        {.name = "PesquisaRelatorio_TextLiteralAgainstNumberColumn",
         .lines = {S("SELECT T.*  FROM ("),
                   S("select 0 SEL, cst.codigo_situacao_pis_cofins \"Código\", cst.descricao "
                     "\"Descrição\" "
                     "from valmo_fis.situacao_tributaria_pis_cofins cst"),
                   S(") T "), kMarcaWhere, S("WHERE \"SEL\" = '0' "), kMarcaOrderBy},
         .rowCount = 33},
    };
}

// --- Running a case --------------------------------------------------------------------------

// What a row's field holds, read every way a case may compare it.
struct Actual
{
    // Starts as true, and the other members are filled only for a field that holds a value.
    bool null = true;
    QString text;
    // Empty when the field cannot be read as a number, which is not the same as holding 0.
    std::optional<double> number;
    // In days, like any TDateTime; the tolerances in Matches are therefore fractions of a day.
    std::optional<TDateTime> date;
    QByteArray bytes;
};

std::vector<std::vector<Actual>> ReadRows(TQuery& query)
{
    // Copies the whole result, so rows can be compared in any order and printed after a failure
    // without moving the cursor again.
    std::vector<std::vector<Actual>> rows;
    for (query.First(); !query.Eof(); query.Next()) {
        std::vector<Actual> row;
        for (int i = 0; i < query.FieldCount(); ++i) {
            TField& field = query.Fields(i);
            Actual a;
            a.null = field.IsNull();
            if (!a.null) {
                // Each reading is tried by itself, because a field rarely supports all four:
                // "Tributada" has a text but no number. A conversion that raises just leaves its
                // member empty, and the case fails later only if it asked for that very reading.
                try {
                    a.text = field.AsString();
                } catch (...) {
                }
                try {
                    a.number = field.AsFloat();
                } catch (...) {
                }
                try {
                    a.date = field.AsDateTime();
                } catch (...) {
                }
                // Needed for logos, where the text and number readings say nothing useful.
                try {
                    a.bytes = field.AsBytes();
                } catch (...) {
                }
            }
            row.push_back(a);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool Matches(const Cell& expected, const Actual& actual)
{
    // No conversion takes place here: the kind of the expected cell picks the reading that
    // ReadRows has stored. Apart from Null, each kind also requires that the field is not null.
    switch (expected.kind) {
    case Cell::Null:
        return actual.null;
    case Cell::Text:
        // Exact, with case and accents, and without trimming.
        return !actual.null && actual.text == expected.text;
    case Cell::Number:
        // The optional is tested for being set, not for being different from 0, so a field holding
        // 0 does match N(0). The tolerance of 1e-9 absorbs the rounding of decimal fractions in a
        // double, yet still tells 1.1235 from 1.1234.
        return !actual.null && actual.number && std::abs(*actual.number - expected.number) < 1e-9;
    case Cell::NearNow:
        // 5.0 / (24 * 60) of a day is five minutes, room enough for a database server whose clock
        // is slightly off.
        return !actual.null && actual.date &&
               std::abs(*actual.date - datetime::Now()) < 5.0 / (24 * 60);
    case Cell::DateTime:
        // One second as a fraction of a day. Conversion noise passes, a shift by an hour or a day
        // does not.
        return !actual.null && actual.date &&
               std::abs(*actual.date - datetime::FromQDateTime(expected.when)) < 1.0 / (24 * 3600);
    case Cell::BlobPrefix:
        return !actual.null && actual.bytes.startsWith(expected.bytes);
    }
    // Not reached for the kinds above. Leaving out a default branch lets a compiler warn when a
    // new kind is added but not handled.
    return false;
}

bool Matches(const Row& expected, const std::vector<Actual>& actual)
{
    // More expected cells than columns can never match; this also keeps the loop below within the
    // actual row.
    if (expected.size() > actual.size())
        return false;
    // Stops at the end of the expected row. {T("50")} is compared with the first of the list's 23
    // columns only, which is enough when a case is about which rows appear and in what order.
    for (size_t i = 0; i < expected.size(); ++i)
        if (!Matches(expected[i], actual[i]))
            return false;
    return true;
}

QString Describe(const Cell& c)
{
    // Used in failure messages only; the outcome of a comparison never depends on these texts.
    switch (c.kind) {
    case Cell::Null:
        return S("<null>");
    case Cell::Text:
        return QLatin1Char('\'') + c.text + QLatin1Char('\'');
    case Cell::Number:
        // Prints six significant digits, so two numbers that differ further behind can look equal
        // in a message although Matches told them apart.
        return QString::number(c.number);
    case Cell::NearNow:
        return S("<now>");
    case Cell::DateTime:
        return c.when.toString(Qt::ISODate);
    case Cell::BlobPrefix:
        // Latin-1 maps each byte to one character, so any prefix can be printed.
        return S("<blob ") + QString::fromLatin1(c.bytes) + S("...>");
    }
    return {};
}

QString Describe(const Actual& a)
{
    if (a.null)
        return S("<null>");
    // Always the text reading, whatever the case compared. A blob or a field that could not be
    // read as text may thus look odd or empty here.
    return QLatin1Char('\'') + a.text + QLatin1Char('\'');
}

template <typename T> std::string DescribeRows(const std::vector<T>& rows)
{
    // One template prints expected and actual rows: the overloads of Describe choose the right
    // form for each cell.
    QString text;
    for (const auto& row : rows) {
        QStringList cells;
        for (const auto& cell : row)
            cells << Describe(cell);
        text += S("  [") + cells.join(S(", ")) + S("]\n");
    }
    // An empty side is spelled out, otherwise the message would show a heading with nothing below
    // it.
    return text.isEmpty() ? std::string("  (no rows)\n") : text.toStdString();
}

void ExpectRows(const std::vector<Row>& expected, const std::vector<std::vector<Actual>>& actual,
                bool unordered, const QString& what)
{
    // The counts are compared first, since the ordered loop uses one index for both lists.
    bool ok = expected.size() == actual.size();
    if (ok && unordered) {
        // Marks result rows that are already paired, so that two equal expected rows need two rows
        // in the result and cannot share one.
        std::vector<bool> used(actual.size(), false);
        for (const Row& row : expected) {
            bool found = false;
            // Takes the first free row that fits and then leaves the loop through found.
            for (size_t i = 0; i < actual.size() && !found; ++i)
                if (!used[i] && Matches(row, actual[i]))
                    used[i] = found = true;
            // A single expected row without a partner is enough to fail the whole comparison.
            ok = ok && found;
        }
    } else if (ok) {
        for (size_t i = 0; i < expected.size(); ++i)
            ok = ok && Matches(expected[i], actual[i]);
    }
    // One expectation for the whole result, so a failure prints both lists side by side instead of
    // a message for each cell.
    EXPECT_TRUE(ok) << what.toStdString() << "\nexpected rows:\n"
                    << DescribeRows(expected) << "actual rows:\n"
                    << DescribeRows(actual);
}

const char* TypeName(Type t)
{
    // Names for failure messages; the field type actually found is printed next to them as a
    // number.
    switch (t) {
    case Type::Text:
        return "text";
    case Type::Number:
        return "number";
    case Type::Date:
        return "date";
    case Type::Blob:
        return "blob";
    }
    return "?";
}

bool IsType(TFieldType actual, Type expected)
{
    switch (expected) {
    case Type::Text:
        // A memo counts as text, because a long column may be delivered as one.
        return actual == TFieldType::ftString || actual == TFieldType::ftMemo;
    case Type::Number:
        // Integer and float are both accepted: whether a number column comes as one or the other
        // is not part of what a case states.
        return actual == TFieldType::ftFloat || actual == TFieldType::ftInteger;
    case Type::Date:
        // Only the combined date and time type fits, as an Oracle DATE carries a time of day as
        // well.
        return actual == TFieldType::ftDateTime;
    case Type::Blob:
        return actual == TFieldType::ftBlob;
    }
    return false;
}

void Bind(TQuery& query, const Param& p)
{
    // A reference into the query, so what is set below changes the query itself and not a copy.
    TParam& param = query.ParamByName(p.name);
    if (p.value.isNull()) {
        param.Clear();
        return;
    }
    switch (p.kind) {
    case Kind::String:
        param.SetAsString(p.value.toString());
        break;
    case Kind::Float:
        // The variant may hold any number type; the conversion to double happens here.
        param.SetAsFloat(p.value.toDouble());
        break;
    case Kind::Integer:
        param.SetAsInteger(p.value.toLongLong());
        break;
    case Kind::Date:
        // The dataset layer counts in days, so the QDateTime built by Dte has to be converted
        // first.
        param.SetAsDateTime(datetime::FromQDateTime(p.value.toDateTime()));
        break;
    }
}

// The parameter is a pair of case and engine, so one table serves both databases.
class SqlCases : public ::testing::TestWithParam<std::tuple<SqlCase, Engine>>
{
};

// The order of steps is fixed: create the database, connect, run the setup, complete the text,
// bind, run, then compare error, columns, rows and finally the probe. An assertion that fails ends
// the test there, so a statement that unexpectedly failed or succeeded is reported by itself and
// not followed by messages about its rows.
TEST_P(SqlCases, GivesTheOracleResult)
{
    const auto& [c, engine] = GetParam();
    // Skipped rather than failed, so the suite can run on a machine that has no server to test
    // with.
    if (engine == Engine::Server && !servertest::Available())
        GTEST_SKIP() << servertest::SkipReason();
    // Looks at the first character: the default "" begins with the terminating zero, which counts
    // as false.
    if (engine == Engine::Server && *c.notOnServer)
        GTEST_SKIP() << c.notOnServer;
    // Declared before db, so the connection is closed before the database object goes away.
    ErpTestDatabase erp(engine);
    // The name is fixed here, while the query below uses the spelling of the case. db itself is
    // needed later for the transaction.
    std::unique_ptr<TDatabase> db = erp.Connect(QStringLiteral("Data_Base"), c.user);

    for (const QString& statement : c.setup) {
        // Has no database name set and runs on the connection opened above.
        TQuery setup;
        setup.SQL().Add(statement);
        try {
            setup.ExecSQL();
        } catch (const EDatabaseError& e) {
            // FAIL also returns from the test, as a case is meaningless on data that was not
            // prepared.
            FAIL() << "setup statement failed: " << statement.toStdString() << "\n"
                   << e.Message().toStdString();
        }
    }

    TQuery query;
    query.DatabaseName = c.database;
    // The password is created with the test database, so the table can hold only a placeholder for
    // it. The replacement works on a copy, because the case is constant and shared by both
    // engines.
    for (const QString& line : c.lines)
        query.SQL().Add(QString(line).replace(S("{ROLE_PASSWORD}"), erp.rolePassword));
    // Joined from the lines of the case and not from the query, so messages show the placeholder
    // and never the password itself.
    const QString statement = QString(c.lines.join(QLatin1Char('\n')));
    SCOPED_TRACE(statement.toStdString());
    // The text has to be complete by now, since parameters are found through the markers in it.
    for (const Param& p : c.params)
        Bind(query, p);

    // An optional and not a plain string, so that an error with an empty message still counts as a
    // failure.
    std::optional<QString> failure;
    try {
        if (c.run == Run::Open) {
            query.Open();
        } else if (c.run == Run::Exec) {
            query.ExecSQL();
        } else {
            // The transaction belongs to the connection, so the insert done through the query is
            // undone by the rollback on db.
            db->StartTransaction();
            query.ExecSQL();
            db->Rollback();
        }
    } catch (const EDatabaseError& e) {
        // Only database errors are kept for the comparison. Any other exception leaves the test
        // body, and GoogleTest reports it as a failure.
        failure = e.Message();
    }

    if (!c.error.isEmpty()) {
        // An assertion, because the next check dereferences failure.
        ASSERT_TRUE(failure.has_value())
            << "expected " << c.error.toStdString() << ", the statement ran";
        // The colon closes the code, so a longer number beginning with the same digits would not
        // pass. The wording after it is free, as it may differ between the engines.
        EXPECT_TRUE(failure->startsWith(c.error + QLatin1Char(':')))
            << "expected " << c.error.toStdString() << ", got: " << failure->toStdString();
    } else {
        // Ends the test with the database's own message, which says more than the missing rows
        // would.
        ASSERT_FALSE(failure.has_value()) << failure->toStdString();
    }

    if (!failure && c.run == Run::Open) {
        if (!c.columns.empty()) {
            QStringList names;
            // Collected in advance, so a wrong number of columns is reported together with the
            // names that did arrive.
            for (int i = 0; i < query.FieldCount(); ++i)
                names << query.Fields(i).FieldName();
            // Has to stop the test on a mismatch, since the loop below indexes the expected
            // columns by the position of the field.
            ASSERT_EQ(query.FieldCount(), static_cast<int>(c.columns.size()))
                << names.join(S(", ")).toStdString();
            for (int i = 0; i < query.FieldCount(); ++i) {
                const TField& field = query.Fields(i);
                // Converted to std::string so that a failure prints readable names.
                EXPECT_EQ(field.FieldName().toStdString(), c.columns[i].name.toStdString())
                    << "column " << i;
                EXPECT_TRUE(IsType(field.DataType(), c.columns[i].type))
                    << "column " << field.FieldName().toStdString() << " should be "
                    << TypeName(c.columns[i].type) << ", field type "
                    << static_cast<int>(field.DataType());
            }
        }
        const auto rows = ReadRows(query);
        // A count of 0 is a valid expectation too, so the test is for -1 and not for zero.
        if (c.rowCount >= 0)
            EXPECT_EQ(static_cast<int>(rows.size()), c.rowCount);
        else
            ExpectRows(c.rows, rows, c.unordered, S("result"));
    }
    // The result has been copied by then, so the statement can be closed before the probe reads
    // the same tables.
    query.Close();

    // Reached after an expected error as well, where it proves that the failed statement changed
    // nothing.
    if (c.probe) {
        TQuery probe;
        probe.SQL().Add(c.probe->sql);
        try {
            probe.Open();
        } catch (const EDatabaseError& e) {
            // A probe that cannot run is a fault of the case itself and gets its own message,
            // apart from a wrong result.
            FAIL() << "probe failed: " << c.probe->sql.toStdString() << "\n"
                   << e.Message().toStdString();
        }
        // Always in order; the unordered flag of a case applies to its main result only.
        ExpectRows(c.probe->rows, ReadRows(probe), false, S("probe: ") + c.probe->sql);
    }
}

// Combine pairs each case with both engines, so one entry in the table gives two tests.
INSTANTIATE_TEST_SUITE_P(Module, SqlCases,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(Engine::Embedded, Engine::Server)),
                         [](const ::testing::TestParamInfo<std::tuple<SqlCase, Engine>>& info) {
                             // Case name, underscore, engine: a single pair can be picked by a
                             // test filter, and names stay distinct as long as those in the table
                             // are.
                             return std::get<0>(info.param).name + "_" +
                                    EngineName(std::get<1>(info.param));
                         });

} // namespace

// Statement rewriting: names, parameters, ||, (+), DML forms, blocks, result columns.
#include "OracleTestDb.h"

using oracle::ColumnType;
using namespace oracletest;

namespace {

// Runs Oracle statements through the translating profile on an SQLite connection and checks rows,
// column descriptions and error texts against what Oracle would give. SetUp fills a small catalog
// and a few rows, and the tests then go through db. Run executes a statement, ErrorOf returns the
// message of a failing one, and Profile().Translate shows the rewritten SQL without running it.
// Exec takes native SQL on the physical tables. Expected values throughout are worked out from the
// rows SetUp inserts, so a change to one of those rows has to be followed through the tests.
class TranslationTest : public ::testing::Test
{
protected:
    // The tables must exist before the rows go in, and the catalog must be filled before Install,
    // because catalog rows added later stay unseen until the profile is reloaded.
    void SetUp() override
    {
        CreateCatalog(db);
        // The four situations cover the join cases. 01 and 50 point at each other, 98 points at
        // 77, which has no row, and 99 points at nothing. The NULLs in type, operation and rate
        // feed the NVL, sorting and SUM checks. These inserts use physical names such as
        // VALMO_FIS_SITUACAO, while the tests use the Oracle name
        // VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS.
        db.Exec(QStringLiteral(R"(
INSERT INTO VALMO_FIS_EMPRESA VALUES (1, 'Ação Ltda', NULL, 1), (2, 'Beta', X'0102', NULL);
INSERT INTO VALMO_FIS_SITUACAO VALUES
 ('01', 'Operação Tributável', 'S', 1, '50', 0, 1.65),
 ('50', 'Crédito', 'E', 1, '01', 1, NULL),
 ('98', 'Outras', 'O', NULL, '77', NULL, NULL),
 ('99', 'Sem reversa', NULL, 3, NULL, NULL, NULL);
INSERT INTO VALMO_FIS_INCONSISTENCIA VALUES (1, '2024-03-02 08:30:00', 5, 'NF', 'erro longo');
)"));
        db.Install();
    }

    // Shorthand for statements whose answer is a single cell. Keys in params are the upper-case
    // parameter names, whatever case the statement uses.
    QVariant First(const QString& sql, const QVariantMap& params = {})
    {
        return db.Run(sql, params).Value();
    }

    // GoogleTest builds a new fixture object for each test, so each one gets its own Connection
    // and a fresh SetUp, and a test may change rows without restoring them.
    Connection db;
};

// Several tests read this result by column position: 0 is the code, 2 the type with NULL turned
// into 3, 7 the reverse description and 9 the deduction flag. Keep the order when editing the
// list. The text ends in a line break after the closing parenthesis, so a WHERE can be appended
// directly. The last NVL has no blank before its alias, which the tokenizer has to cope with.
const QString kMainStatement = QStringLiteral(R"(SELECT /*PRG 8124*/ * FROM (
SELECT S.CODIGO_SITUACAO_PIS_COFINS,
       S.DESCRICAO,
       NVL(S.CODIGO_TIPO_TRIBUTACAO, 3) CODIGO_TIPO_TRIBUTACAO,
       DECODE(S.CODIGO_TIPO_TRIBUTACAO,1,'Tributada',2,'Isenta',3,'Outras') TIPO_TRIBUTACAO,
       NVL(S.OPERACAO, 'O') OPERACAO,
       DECODE(S.OPERACAO,'S','Saídas','E','Entradas','O','Outras') OPERACAO_DESCRICAO,
       S.CODIGO_SIT_PIS_COFINS_REVERSA,
       STR.DESCRICAO DESCRICAO_SITUACAO_REVERSA,
       S.ALIQ_PIS,
       NVL(S.DEDUZ_ICMS_BASE_PIS,0)DEDUZ_ICMS_BASE_PIS
  FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S,
       VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STR
 WHERE S.CODIGO_SIT_PIS_COFINS_REVERSA = STR.CODIGO_SITUACAO_PIS_COFINS(+)
 ORDER BY S.CODIGO_SITUACAO_PIS_COFINS)
)");

TEST_F(TranslationTest, SchemaNamesMapOntoTablesAndRoutines)
{
    // Has to run before the cases, since three of them depend on the session value it stores: both
    // Get_Empresa calls expect 12, and the VALMO_SESSION count expects the one EMPRESA row. The
    // value is bound as the double 12.0 but must read back as 12.
    db.Run(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;"),
           {{QStringLiteral("EMPRESA"), 12.0}});
    struct Case
    {
        const char* sql;
        QVariantMap params;
        QVariant expected;
    };
    // Names appear in mixed case, quoted, with and without an alias, and qualified by schema and
    // table. Routines are called with and without parentheses. The nested SOMA call with X = 4
    // gives 1 + 4 = 5 inside and 2 + 5 = 7 outside. NO_INSERT was not set, so NVL supplies its 0.
    const Case cases[] = {
        {"select RAZAO_SOCIAL NOME from VALMO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
         {{"EMPRESA", 1.0}},
         QStringLiteral("Ação Ltda")},
        {"SELECT e.razao_social FROM valmo_fis.empresa e WHERE e.codigo_empresa = 2", {}, "Beta"},
        {"SELECT Valmo_Fis.Empresa.Razao_Social FROM VALMO_FIS.EMPRESA "
         "WHERE EMPRESA.CODIGO_EMPRESA = 1",
         {},
         QStringLiteral("Ação Ltda")},
        {"SELECT \"VALMO_FIS\".\"EMPRESA\".RAZAO_SOCIAL FROM \"VALMO_FIS\".\"EMPRESA\" "
         "WHERE CODIGO_EMPRESA = 2",
         {},
         "Beta"},
        {"select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual", {}, 12},
        {"SELECT valmo.pkg_valmo.get_empresa() FROM DUAL", {}, 12},
        {"SELECT NVL(valmo.pkg_valmo.get_NO_INSERT,0) NO_INSERT from DUAL", {}, 0},
        {"SELECT VALMO.PKG_VALMO.SOMA(2, VALMO.PKG_VALMO.SOMA(1, :x)) FROM DUAL", {{"X", 4}}, 7},
        {"select valmo.pkg_erro.mensagem_erro(:1) mensagem from dual",
         {{"1", "ORA-00001: unique constraint (VALMO_FIS.PK) violated"}},
         "Registro duplicado"},
        {"select valmo.pkg_erro.mensagem_erro(:1) mensagem from dual",
         {{"1", "ORA-01400: x"}},
         "Erro: ORA-01400: x"},
        {"SELECT COUNT(*) FROM VALMO.VALMO_SESSION WHERE NAME = 'EMPRESA'", {}, 1},
        {"SELECT S.DESCRICAO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S "
         "WHERE S.CODIGO_SITUACAO_PIS_COFINS = '50'",
         {},
         QStringLiteral("Crédito")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Comparing as text lets an int in the table match whatever integer type the driver
        // returns, and it also tells 12 from 12.0.
        EXPECT_EQ(First(QString::fromUtf8(c.sql), c.params).toString(), c.expected.toString());
    }
}

TEST_F(TranslationTest, UnknownNamesFailAsOracleDoes)
{
    struct Case
    {
        const char* sql;
        const char* expected; // start of the message
        // Text expected anywhere in the message. An empty string is contained in any string, so it
        // switches this check off.
        const char* contains;
    };
    const Case cases[] = {
        {"SELECT * FROM VALMO_FIS.NAO_EXISTE", "ORA-00942: table or view does not exist", ""},
        {"SELECT * FROM NAO_EXISTE", "ORA-00942: table or view does not exist", ""},
        {"SELECT VALMO.PKG_VALMO.NAO_EXISTE FROM DUAL",
         "ORA-00904: \"VALMO\".\"PKG_VALMO\".\"NAO_EXISTE\": invalid identifier", ""},
        {"BEGIN VALMO.PKG_VALMO.NAO_EXISTE; END;", "ORA-06550: line 1, column 7:",
         "PLS-00201: identifier 'VALMO.PKG_VALMO.NAO_EXISTE' must be declared"},
        {"BEGIN\n  VALMO.PKG_VALMO.GET_EMPRESA;\nEND;",
         "ORA-06550: line 2, column 3:", "PLS-00221"},
        {"SELECT VALMO.PKG_VALMO.SOMA(1) FROM DUAL", "ORA-06553: PLS-306", ""},
        {"BEGIN VALMO.PKG_VALMO.SET_EMPRESA; END;", "ORA-06550", "PLS-00306"},
        {"SELECT S.NAO_EXISTE FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S",
         "ORA-00904: \"S\".\"NAO_EXISTE\": invalid identifier", ""},
        {"SELECT 'abc FROM DUAL", "ORA-01756", ""},
        {"SELECT (1 FROM DUAL", "ORA-00907", ""},
        // An operator after an alias once sent the rewriting into an endless loop.
        {"SELECT SYSDATE \"Data\" +FROM DUAL", "ORA-00936", ""},
        {"SELECT SYSDATE D || 'x' FROM DUAL", "ORA-00933", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString error = db.ErrorOf(QString::fromUtf8(c.sql));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expected))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.contains))) << error.toStdString();
    }
}

// Each named parameter becomes a positional ? and its upper-case name is recorded in the order of
// the placeholders. A name used twice is therefore listed twice, and the caller's value is bound
// at both positions.
TEST_F(TranslationTest, ParametersAreNamedPlaceholders)
{
    struct Case
    {
        const char* sql;
        QStringList params;
    };
    // Colons inside literals, quoted identifiers, line comments and block comments must not be
    // taken for parameters. The first statement has six colon names but only three real ones,
    // giving A, B, A.
    const Case cases[] = {
        {"SELECT 1 FROM DUAL WHERE :a = :B AND :A = ':c' -- :d\n /* :e */", {"A", "B", "A"}},
        {"SELECT :1, :codSitTrib FROM DUAL", {"1", "CODSITTRIB"}},
        {"SELECT \":x\" FROM (SELECT 1 \":x\" FROM DUAL)", {}},
        // A routine body that uses its argument twice binds it twice.
        {"select valmo.pkg_erro.mensagem_erro(:msg) from dual", {"MSG", "MSG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto tr = db.Profile().Translate(QString::fromUtf8(c.sql));
        // An ASSERT, because the lines below index statements[0] and would read past the end of an
        // empty list.
        ASSERT_EQ(tr.statements.size(), 1);
        EXPECT_EQ(tr.statements[0].params, c.params);
        // Names and placeholders must agree in number, or the values after the first mismatch
        // would be bound to the wrong positions.
        EXPECT_EQ(tr.statements[0].sql.count(u'?'), c.params.size());
    }
    // Both spellings take the value stored under A, and the usual precedence holds: 2 + 2 * 2 = 6.
    EXPECT_EQ(First(QStringLiteral("SELECT :a + :A * 2 FROM DUAL"), {{"A", 2}}).toInt(), 6);
}

TEST_F(TranslationTest, CommentsAreHarmless)
{
    // Text with nothing but comments or blanks translates to an empty statement list, which counts
    // as success and as returning no rows.
    for (const char* sql : {"/* inserido para permitir alterar */", "  -- nada\n/* x */\n", ""}) {
        SCOPED_TRACE(sql);
        const auto tr = db.Profile().Translate(QString::fromUtf8(sql));
        EXPECT_TRUE(tr.statements.isEmpty());
        EXPECT_FALSE(tr.returnsRows);
    }
    // The line comment must end at its line break. If it ran on, it would swallow the WHERE and
    // all four rows would come back instead of one.
    const Result r = db.Run(QStringLiteral(
        "SELECT /*PRG 8124*/ * FROM (SELECT S.CODIGO_SITUACAO_PIS_COFINS FROM "
        "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S) -- lista\n/* Clausula WHERE */\nWHERE \n"
        "  \"CODIGO_SITUACAO_PIS_COFINS\" = '01' \n/* Clausula ORDER BY */\n"
        "ORDER BY \"CODIGO_SITUACAO_PIS_COFINS\""));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.Value().toString(), "01");
}

TEST_F(TranslationTest, EmptyStringIsNull)
{
    // One row is emptied by a literal and the other by a bound value, since the two take different
    // ways into the database: the literal can be rewritten in the text, the parameter only when it
    // is bound. QString("") is empty but not null, so the conversion to NULL has to happen on the
    // way. No description was NULL before, hence the count of 2.
    db.Run(QStringLiteral("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = '' "
                          "WHERE CODIGO_SITUACAO_PIS_COFINS = '99'"));
    db.Run(QStringLiteral("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = :D "
                          "WHERE CODIGO_SITUACAO_PIS_COFINS = '98'"),
           {{"D", QString("")}});
    EXPECT_EQ(First(QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                   "WHERE DESCRICAO IS NULL"))
                  .toInt(),
              2);
    EXPECT_EQ(First(QStringLiteral("SELECT NVL('', 'vazio') FROM DUAL")).toString(), "vazio");
    EXPECT_EQ(db.Run(QStringLiteral("SELECT 1 FROM DUAL WHERE '' IS NULL")).rows.size(), 1);
    // With '' read as NULL the comparison is unknown rather than false. Either way no row passes
    // the WHERE.
    EXPECT_EQ(db.Run(QStringLiteral("SELECT 1 FROM DUAL WHERE 'x' = ''")).rows.size(), 0);
    // A quote inside a literal is not an empty literal.
    EXPECT_EQ(First(QStringLiteral("SELECT 'it''s' FROM DUAL")).toString(), "it's");
}

// In SQLite a NULL operand makes the whole || NULL, while Oracle treats it as empty text and gives
// NULL only when both sides are NULL.
TEST_F(TranslationTest, ConcatenationTreatsNullAsEmpty)
{
    struct Case
    {
        const char* expr;
        QVariant expected;
    };
    // Operand limits matter as much as NULLs. SQLite binds || tighter than arithmetic, so 1 + 2 ||
    // 'x' copied unchanged would join 2 and x first, whereas Oracle adds first and gives 3x.
    // Numbers also take Oracle's text form, so 0.5 becomes .5. Reverse code 50 followed by flag 0
    // gives 500.
    const Case cases[] = {
        {"'a' || NULL", "a"},
        {"NULL || NULL", QVariant()},
        {"'a' || '' || 'b'", "ab"},
        {"S.CODIGO_SITUACAO_PIS_COFINS ||' - '|| S.DESCRICAO",
         QStringLiteral("01 - Operação Tributável")},
        {"S.CODIGO_SIT_PIS_COFINS_REVERSA || S.DEDUZ_ICMS_BASE_PIS", "500"},
        {"1 + 2 || 'x'", "3x"},
        {"'n' || 2 * 3", "n6"},
        {"'v' || 1.5", "v1.5"},
        {"'v' || 0.5", "v.5"},
        {"-1 || 'x'", "-1x"},
        {"UPPER('a' || 'b') || LOWER('C')", "ABc"},
        {"'(' || (1 + 1) || ')'", "(2)"},
        {"CASE WHEN 1 = 1 THEN 'y' END || 'z'", "yz"},
        {"'d' || DECODE(S.OPERACAO, 'S', 'aída')", QStringLiteral("daída")},
        {"'q' || 'it''s'", "qit's"},
        {"'c' || VALMO.PKG_VALMO.SOMA(1, 2) || 'd'", "c3d"},
        {"'p' || :P", "p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const QString sql =
            QStringLiteral("SELECT %1 FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S "
                           "WHERE S.CODIGO_SITUACAO_PIS_COFINS = '01'")
                .arg(QString::fromUtf8(c.expr));
        // P is supplied in each round although only the last expression uses it, so a value
        // without a matching parameter must be accepted.
        const QVariant v = First(sql, {{"P", QVariant()}});
        // The text comparison alone can't tell NULL from empty text, as both turn into an empty
        // QString, so nullness is checked separately.
        EXPECT_EQ(v.isNull(), c.expected.isNull());
        EXPECT_EQ(v.toString(), c.expected.toString());
    }
    // In a condition the concatenation has to be grouped before = and LIKE are applied. The LIKE
    // pattern becomes Op%, which matches Operação Tributável but not Outras.
    EXPECT_EQ(db.Run(QStringLiteral("SELECT 1 FROM DUAL WHERE 'a' || NULL = 'a'")).rows.size(), 1);
    EXPECT_EQ(
        db.Run(QStringLiteral("SELECT S.DESCRICAO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S "
                              "WHERE S.DESCRICAO LIKE 'Op' || '%'"))
            .rows.size(),
        1);
}

// Code and reverse description of each row, in order.
QStringList CodesAndReverse(const Result& r, int codeColumn, int reverseColumn)
{
    // A NULL reverse description becomes empty text, so a row without a partner shows as its code
    // and a bare colon, such as 98:. The column arguments count from zero.
    QStringList out;
    for (const QVariantList& row : r.rows)
        out << row[codeColumn].toString() + u':' + row[reverseColumn].toString();
    return out;
}

TEST_F(TranslationTest, OuterJoinMarkerBecomesLeftJoin)
{
    struct Case
    {
        QString sql;
        QStringList expected;
    };
    // The ORDER BY makes the row order fixed, which the comparison of whole lists needs. %1 takes
    // the table list and %2 the conditions.
    const QString pair =
        QStringLiteral("SELECT S.CODIGO_SITUACAO_PIS_COFINS, STR.DESCRICAO FROM %1 WHERE %2 "
                       "ORDER BY S.CODIGO_SITUACAO_PIS_COFINS");
    const QString tables = QStringLiteral("VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S, "
                                          "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STR");
    // The marked table comes first here. The result must be the same as with the other order, so
    // the side that keeps its rows has to follow from the marker and not from the position in
    // FROM.
    const QString swapped = QStringLiteral("VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STR, "
                                           "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S");
    const QString join =
        QStringLiteral("S.CODIGO_SIT_PIS_COFINS_REVERSA = STR.CODIGO_SITUACAO_PIS_COFINS(+)");
    // Without further conditions 01 finds 50, 50 finds 01, and 98 and 99 keep an empty partner.
    // With STR.OPERACAO(+) = 'S' in the ON clause, 01 loses its partner, because 50 has operation
    // E, but stays in the result; in WHERE the condition would drop it, along with 98 and 99. The
    // last case puts the marker on the left and adds a BETWEEN, whose inner AND must not be taken
    // as the end of a condition.
    const Case cases[] = {
        {pair.arg(tables, join),
         {QStringLiteral("01:Crédito"), QStringLiteral("50:Operação Tributável"), "98:", "99:"}},
        {pair.arg(swapped, join),
         {QStringLiteral("01:Crédito"), QStringLiteral("50:Operação Tributável"), "98:", "99:"}},
        // A plain condition stays in WHERE, a marked one with a constant joins the ON clause.
        {pair.arg(tables, join + QStringLiteral(" AND S.OPERACAO = 'S'")),
         {QStringLiteral("01:Crédito")}},
        {pair.arg(tables, join + QStringLiteral(" AND STR.OPERACAO(+) = 'S'")),
         {"01:", QStringLiteral("50:Operação Tributável"), "98:", "99:"}},
        {pair.arg(tables, QStringLiteral("STR.CODIGO_SITUACAO_PIS_COFINS(+) = "
                                         "S.CODIGO_SIT_PIS_COFINS_REVERSA AND "
                                         "S.CODIGO_SITUACAO_PIS_COFINS BETWEEN '01' AND '50'")),
         {QStringLiteral("01:Crédito"), QStringLiteral("50:Operação Tributável")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(CodesAndReverse(db.Run(c.sql), 0, 1), c.expected);
    }

    // The same four pairs must come out when the join sits in a subquery among NVL and DECODE
    // columns.
    const Result all = db.Run(kMainStatement);
    EXPECT_EQ(CodesAndReverse(all, 0, 7),
              (QStringList{QStringLiteral("01:Crédito"), QStringLiteral("50:Operação Tributável"),
                           "98:", "99:"}));
    // The filter dialog appends its lines after the closing parenthesis.
    const Result filtered =
        db.Run(kMainStatement + QStringLiteral("/* Clausula WHERE */\nWHERE \n  \"OPERACAO\" = 'O' "
                                               "\nAND  \"CODIGO_TIPO_TRIBUTACAO\" = 3 "));
    // Both rows match only through the NVL defaults in the subquery: 98 has a NULL type that
    // becomes 3, and 99 has a NULL operation that becomes O.
    EXPECT_EQ(CodesAndReverse(filtered, 0, 2), (QStringList{"98:3", "99:3"}));
    // Computed numbers compare as numbers with a quoted value, as the lookup search writes it.
    const Result quoted =
        db.Run(kMainStatement + QStringLiteral("WHERE \"DEDUZ_ICMS_BASE_PIS\" = '1'"));
    // A computed column has no type affinity in SQLite, so the integer 1 would not equal the text
    // '1' without help from the translation. Only row 50 has the flag set.
    EXPECT_EQ(CodesAndReverse(quoted, 0, 9), (QStringList{"50:1"}));
    // The same comparison with a literal column and a sum, seen through T.*, so the numeric type
    // must be carried out of the subquery.
    EXPECT_EQ(db.Run(QStringLiteral("SELECT T.* FROM (SELECT 0 SEL, 1 + 1 DOIS FROM DUAL) T "
                                    "WHERE \"SEL\" = '0' AND DOIS = '2'"))
                  .rows.size(),
              1);
}

TEST_F(TranslationTest, OuterJoinMarkerOutsideItsFormFails)
{
    struct Case
    {
        const char* sql;
        const char* expected;
    };
    // The refused forms are a marker under OR, a marker in the select list, a marker next to an
    // ANSI JOIN, and two tables each marked as optional to the other. None of them can be turned
    // into a plain LEFT JOIN, so an error is wanted instead of a guessed result.
    const Case cases[] = {
        {"SELECT 1 FROM VALMO_FIS.EMPRESA A, VALMO_FIS.EMPRESA B "
         "WHERE A.CODIGO_EMPRESA = B.CODIGO_EMPRESA(+) OR A.CODIGO_EMPRESA = 1",
         "ORA-01719"},
        {"SELECT B.CODIGO_EMPRESA(+) FROM VALMO_FIS.EMPRESA B", "ORA-03001"},
        {"SELECT 1 FROM VALMO_FIS.EMPRESA A JOIN VALMO_FIS.EMPRESA B ON 1 = 1 "
         "WHERE A.CODIGO_EMPRESA = B.CODIGO_EMPRESA(+)",
         "ORA-25156"},
        {"SELECT 1 FROM VALMO_FIS.EMPRESA A, VALMO_FIS.EMPRESA B, VALMO_FIS.EMPRESA C "
         "WHERE A.CODIGO_EMPRESA(+) = B.CODIGO_EMPRESA AND B.CODIGO_EMPRESA(+) = A.CODIGO_EMPRESA",
         "ORA-01416"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The second ErrorOf call is evaluated only when the check fails, to print the message
        // actually received.
        EXPECT_TRUE(db.ErrorOf(QString::fromUtf8(c.sql)).startsWith(QString::fromUtf8(c.expected)))
            << db.ErrorOf(QString::fromUtf8(c.sql)).toStdString();
    }
}

TEST_F(TranslationTest, DmlFormsOfOracle)
{
    db.Run(QStringLiteral("INSERT INTO valmo.valmo_session (name, c_value, n_value) "
                          "VALUES ('*BDE*LANGUAGE', '2', 2)"));
    // Oracle lets DELETE go without FROM, which SQLite requires, so it has to be added. The
    // asterisks are ordinary characters to LIKE; only the percent sign is a wildcard.
    db.Run(QStringLiteral("delete valmo.valmo_session where name like '*BDE*%'"));
    EXPECT_EQ(First(QStringLiteral("SELECT COUNT(*) FROM VALMO.VALMO_SESSION")).toInt(), 0);

    // The hint comment stands between INSERT and INTO and must not hide the target table. An empty
    // QVariant binds NULL, which NVL turns into 0.
    db.Run(
        QStringLiteral("INSERT /*PRG 8124*/ INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                       "(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, DEDUZ_ICMS_BASE_PIS) VALUES "
                       "(:CODIGO_SITUACAO_PIS_COFINS, :DESCRICAO, NVL(:DEDUZ_ICMS_BASE_PIS,0))"),
        {{"CODIGO_SITUACAO_PIS_COFINS", "70"}, {"DESCRICAO", "Nova"}, {"DEDUZ_ICMS_BASE_PIS", {}}});
    EXPECT_EQ(First(QStringLiteral("SELECT DEDUZ_ICMS_BASE_PIS FROM "
                                   "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                                   "CODIGO_SITUACAO_PIS_COFINS = '70'"))
                  .toInt(),
              0);
    // SQLite takes no alias before a column in the SET list, so S. has to be removed there while
    // it stays valid in WHERE. The statement also changes the key it searches by, from 70 to 71,
    // and the steps below look for 71.
    db.Run(
        QStringLiteral("UPDATE /*PRG 8124*/ VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S "
                       "SET S.DESCRICAO = :DESCRICAO, CODIGO_SITUACAO_PIS_COFINS = '71' "
                       "WHERE S.CODIGO_SITUACAO_PIS_COFINS    = :OLD_CODIGO_SITUACAO_PIS_COFINS"),
        {{"DESCRICAO", "Alterada"}, {"OLD_CODIGO_SITUACAO_PIS_COFINS", "70"}});
    EXPECT_EQ(First(QStringLiteral("SELECT DESCRICAO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                   "WHERE CODIGO_SITUACAO_PIS_COFINS = '71'"))
                  .toString(),
              "Alterada");
    db.Run(QStringLiteral("DELETE /*PRG 8124*/ VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS X "
                          "WHERE X.CODIGO_SITUACAO_PIS_COFINS = :OLD_CODIGO_SITUACAO_PIS_COFINS"),
           {{"OLD_CODIGO_SITUACAO_PIS_COFINS", "71"}});
    // Leaves three rows: the four from SetUp, plus 70, which became 71 and was deleted, minus 98.
    db.Run(QStringLiteral("DELETE FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                          "WHERE CODIGO_SITUACAO_PIS_COFINS = '98'"));
    EXPECT_EQ(First(QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"))
                  .toInt(),
              3);
}

TEST_F(TranslationTest, AnonymousBlocksRunCallsAndDml)
{
    struct Case
    {
        const char* sql;
        // Number of SQLite statements the block turns into. It need not equal the number of PL/SQL
        // statements, since one call may expand to several or to none.
        int statements;
    };
    // These blocks are only translated, not run. SET_NLS_PARAMETERS leaves nothing to execute, and
    // SET_EMPRESA takes two statements. The last block has the same count of 2, so NULL; adds
    // nothing, and it also shows that the package resolves without its schema and that a label
    // after END is accepted.
    const Case shapes[] = {
        {"BEGIN VALMO.SET_NLS_PARAMETERS; END;", 0},
        {"BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;", 2},
        {"BEGIN  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
         "DELETE VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
         2},
        {"BEGIN\n  NULL;\n  pkg_valmo.set_empresa(1);\nEND lbl;", 2},
    };
    for (const Case& c : shapes) {
        SCOPED_TRACE(c.sql);
        const auto tr = db.Profile().Translate(QString::fromUtf8(c.sql));
        EXPECT_EQ(tr.statements.size(), c.statements);
        EXPECT_FALSE(tr.returnsRows);
    }

    db.Run(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;"), {{"EMPRESA", 5.0}});
    EXPECT_EQ(First(QStringLiteral("select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual")).toInt(),
              5);

    // Adds one row to the one from SetUp, giving 2. The next block then empties the table.
    db.Run(
        QStringLiteral("BEGIN  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    EXPECT_EQ(First(QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                  .toInt(),
              2);
    db.Run(QStringLiteral("BEGIN  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                          "DELETE VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    EXPECT_EQ(First(QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                  .toInt(),
              0);

    // Parameters named by digits work in DML inside a block as well, looked up under the keys 1
    // and 2.
    db.Run(QStringLiteral("BEGIN\n  UPDATE VALMO_FIS.EMPRESA SET RAZAO_SOCIAL = :1 "
                          "WHERE CODIGO_EMPRESA = :2;\n  NULL;\nEND;"),
           {{"1", "Gama"}, {"2", 2}});
    EXPECT_EQ(
        First(QStringLiteral("SELECT RAZAO_SOCIAL FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"))
            .toString(),
        "Gama");

    // The whole message is compared, so an error raised by a routine must arrive as the number and
    // its text, with nothing added before or after. In the next check the text is itself an
    // expression, joined from a literal and a bound value.
    EXPECT_EQ(db.ErrorOf(QStringLiteral("BEGIN VALMO.PKG_VALMO.FALHA('abc'); END;")),
              "ORA-20001: Falha abc");
    EXPECT_EQ(
        db.ErrorOf(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20005, 'Parou ' || :m); END;"),
                   {{"M", "aqui"}}),
        "ORA-20005: Parou aqui");
}

TEST_F(TranslationTest, ConstructsOutsideTheSubsetFailNamingThem)
{
    struct Case
    {
        const char* sql;
        // Text the message must contain, so that whoever meets the error can tell which part of
        // the statement is unsupported. For two statements in one text and for a database link it
        // is a description rather than a keyword.
        const char* construct;
    };
    // Each of these has to end in an ORA- error instead of being passed on half translated. A
    // construct that gains support must be removed from this list.
    const Case cases[] = {
        {"MERGE INTO VALMO_FIS.EMPRESA E USING DUAL ON (1 = 1) WHEN MATCHED THEN UPDATE SET "
         "RAZAO_SOCIAL = 'x'",
         "MERGE"},
        {"SELECT LEVEL FROM DUAL CONNECT BY LEVEL < 3", "CONNECT BY"},
        {"SELECT 1 FROM VALMO_FIS.EMPRESA START WITH CODIGO_EMPRESA = 1", "START WITH"},
        {"SELECT * FROM VALMO_FIS.EMPRESA WHERE ROWNUM < 2", "ROWNUM"},
        {"SELECT SEQ_X.NEXTVAL FROM DUAL", "NEXTVAL"},
        {"SELECT * FROM VALMO_FIS.EMPRESA FOR UPDATE", "FOR UPDATE"},
        {"DECLARE X NUMBER; BEGIN NULL; END;", "DECLARE"},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "IF"},
        {"BEGIN FOR R IN (SELECT 1 FROM DUAL) LOOP NULL; END LOOP; END;", "FOR"},
        {"BEGIN X := 1; END;", ":="},
        {"BEGIN COMMIT; END;", "COMMIT"},
        {"CREATE TABLE X (A NUMBER)", "CREATE"},
        {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", "several statements"},
        {"SELECT * FROM EMPRESA@REMOTO", "database link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString error = db.ErrorOf(QString::fromUtf8(c.sql));
        // Only the ORA- prefix is required here, so the choice of number is left open.
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.construct))) << error.toStdString();
    }
}

// Checks the names and types reported for result columns. An alias gives the name, in upper case
// unless quoted. An expression without one is named by its own text, in upper case and with the
// blanks between tokens removed, so 1 + 1 becomes 1+1.
TEST_F(TranslationTest, ResultColumnsAreDescribedAsOracleDoes)
{
    using T = ColumnType;
    struct Case
    {
        QString sql;
        QStringList names;
        QList<ColumnType> types;
    };
    // Used alone and wrapped in an outer SELECT. The quoted aliases must keep their case and
    // accents, and must be found by the outer WHERE and ORDER BY.
    const QString lookup = QStringLiteral(
        " SELECT /*PRG #8160*/ cst.codigo_situacao_pis_cofins \"Código\", cst.descricao "
        "\"Descrição\" FROM valmo_fis.situacao_tributaria_pis_cofins cst WHERE cst.operacao <> 'E' "
        "ORDER BY \"Código\"");
    // Types have to come from the statement and the declared columns rather than from values: the
    // rpad query has WHERE 1 = 0 and returns no row, yet must report two text columns. Date
    // arithmetic depends on both operands, so SYSDATE - 1 is a date and SYSDATE - SYSDATE a
    // number. The upper-casing of names reaches into literals and accented letters, hence SAÍDAS.
    const Case cases[] = {
        {"select SYSDATE \"Data\" from DUAL", {"Data"}, {T::DateTime}},
        {"select to_date('01/02/2024','DD/MM/YYYY') d, substr('abc',1,2) s, 1 + 1, count(*) n, "
         "'x' || 'y' from dual",
         {"D", "S", "1+1", "N", "'X'||'Y'"},
         {T::DateTime, T::Text, T::Number, T::Number, T::Text}},
        {lookup, {QStringLiteral("Código"), QStringLiteral("Descrição")}, {T::Text, T::Text}},
        {"SELECT * FROM (\n" + lookup +
             "\n)\n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%OUTRAS%' \n"
             "/* Clausula ORDER BY */\nORDER BY \"Descrição\"",
         {QStringLiteral("Código"), QStringLiteral("Descrição")},
         {T::Text, T::Text}},
        {"SELECT NVL(S.ALIQ_PIS, 0), lpad(s.codigo_situacao_pis_cofins, 3, '0'), "
         "DECODE(S.OPERACAO,'S','Saídas') FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S",
         {"NVL(S.ALIQ_PIS,0)", "LPAD(S.CODIGO_SITUACAO_PIS_COFINS,3,'0')",
          QStringLiteral("DECODE(S.OPERACAO,'S','SAÍDAS')")},
         {T::Number, T::Text, T::Text}},
        {"select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
         "  from valmo_fis.inconsistencia_contabilizacao i\norder by i.data,\n         "
         "i.especie\n ",
         {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DESCRICAO_ERRO", "DESCRICAO"},
         {T::Number, T::DateTime, T::Number, T::Text, T::Text, T::Text}},
        {"select  rpad(' ',2) conector, \n           rpad(' ',30) campo\n    from dual\nwhere 1 = "
         "0",
         {"CONECTOR", "CAMPO"},
         {T::Text, T::Text}},
        {"SELECT LOGOTIPO, MAX(CODIGO_EMPRESA) FROM VALMO_FIS.EMPRESA GROUP BY LOGOTIPO",
         {"LOGOTIPO", "MAX(CODIGO_EMPRESA)"},
         {T::Blob, T::Number}},
        {"SELECT MAX(DATA) ULTIMA, TRUNC(MAX(DATA)) DIA FROM "
         "VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO",
         {"ULTIMA", "DIA"},
         {T::DateTime, T::DateTime}},
        {"select VALMO.PKG_VALMO.Get_Empresa EMPRESA, valmo.pkg_erro.mensagem_erro('x') m from "
         "dual",
         {"EMPRESA", "M"},
         {T::Number, T::Text}},
        {"SELECT SYSDATE - 1 ONTEM, SYSDATE - SYSDATE ZERO, 2 * 3 SEIS FROM DUAL",
         {"ONTEM", "ZERO", "SEIS"},
         {T::DateTime, T::Number, T::Number}},
        {kMainStatement,
         {"CODIGO_SITUACAO_PIS_COFINS", "DESCRICAO", "CODIGO_TIPO_TRIBUTACAO", "TIPO_TRIBUTACAO",
          "OPERACAO", "OPERACAO_DESCRICAO", "CODIGO_SIT_PIS_COFINS_REVERSA",
          "DESCRICAO_SITUACAO_REVERSA", "ALIQ_PIS", "DEDUZ_ICMS_BASE_PIS"},
         {T::Text, T::Text, T::Number, T::Text, T::Text, T::Text, T::Text, T::Text, T::Number,
          T::Number}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const Result r = db.Run(c.sql);
        EXPECT_EQ(r.names, c.names);
        EXPECT_EQ(r.types, c.types);
    }
    // The stored text must come back as a date and time in UTC. QDateTime compares points in time,
    // so a value read as local time would differ on a machine in another zone. TRUNC only drops
    // the time of day.
    const Result dates = db.Run(QStringLiteral(
        "select i.data, trunc(i.data) from valmo_fis.inconsistencia_contabilizacao i"));
    EXPECT_EQ(dates.Value(0, 0).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(8, 30), Qt::UTC));
    EXPECT_EQ(dates.Value(0, 1).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(0, 0), Qt::UTC));
}

TEST_F(TranslationTest, NullsSortAsInOracle)
{
    struct Case
    {
        const char* order;
        QStringList expected;
    };
    // Oracle puts NULLs last in ascending and first in descending order, while SQLite treats them
    // as the smallest values. The types are 1 for 01 and 50, 3 for 99 and NULL for 98, so 98 moves
    // from the end to the front with DESC. An explicit NULLS FIRST must be kept, here with a
    // second key given by position.
    const Case cases[] = {
        {"CODIGO_TIPO_TRIBUTACAO, CODIGO_SITUACAO_PIS_COFINS", {"01", "50", "99", "98"}},
        {"CODIGO_TIPO_TRIBUTACAO DESC, CODIGO_SITUACAO_PIS_COFINS DESC", {"98", "99", "50", "01"}},
        {"CODIGO_TIPO_TRIBUTACAO NULLS FIRST, 1", {"98", "01", "50", "99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const Result r =
            db.Run(QStringLiteral("SELECT CODIGO_SITUACAO_PIS_COFINS FROM "
                                  "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS ORDER BY ") +
                   QString::fromUtf8(c.order));
        QStringList codes;
        for (const QVariantList& row : r.rows)
            codes << row[0].toString();
        EXPECT_EQ(codes, c.expected);
    }
}

// Checks the generated SQL text: NULLS is written only where the sort key may be NULL. The
// translation has to trace the key back through aliases, positions and subqueries to learn that.
TEST_F(TranslationTest, NullsOrderIsSaidOnlyWhereNullsCanBe)
{
    struct Case
    {
        const char* sql;
        bool nullsClause;
    };
    // RAZAO_SOCIAL needs no clause when read directly, and NVL with a constant default can't yield
    // NULL either. The same column does need it when it comes from the optional side of an outer
    // join, or when the other branch of a UNION can supply a NULL.
    const Case cases[] = {
        {"SELECT RAZAO_SOCIAL FROM VALMO_FIS.EMPRESA ORDER BY RAZAO_SOCIAL", false},
        {"SELECT E.RAZAO_SOCIAL FROM VALMO_FIS.EMPRESA E ORDER BY E.RAZAO_SOCIAL DESC", false},
        {"SELECT RAZAO_SOCIAL R FROM VALMO_FIS.EMPRESA ORDER BY R", false},
        {"SELECT RAZAO_SOCIAL, LOGOTIPO FROM VALMO_FIS.EMPRESA ORDER BY 1", false},
        {"SELECT * FROM (SELECT RAZAO_SOCIAL FROM VALMO_FIS.EMPRESA) ORDER BY RAZAO_SOCIAL", false},
        {"SELECT NVL(DEDUZ_ICMS_PIS, 0) D FROM VALMO_FIS.EMPRESA ORDER BY D", false},
        {"SELECT DEDUZ_ICMS_PIS FROM VALMO_FIS.EMPRESA ORDER BY DEDUZ_ICMS_PIS", true},
        {"SELECT RAZAO_SOCIAL, LOGOTIPO FROM VALMO_FIS.EMPRESA ORDER BY 2", true},
        {"SELECT CODIGO_EMPRESA FROM VALMO_FIS.EMPRESA ORDER BY CODIGO_EMPRESA", true},
        {"SELECT N.NUMERO FROM VALMO_FIS.NOTA N, VALMO_FIS.EMPRESA E "
         "WHERE N.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+) ORDER BY E.RAZAO_SOCIAL",
         true},
        {"SELECT RAZAO_SOCIAL FROM VALMO_FIS.EMPRESA UNION "
         "SELECT DESCRICAO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS ORDER BY 1",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = db.Profile().Translate(QString::fromUtf8(c.sql)).statements[0].sql;
        EXPECT_EQ(sql.contains(QLatin1String("NULLS")), c.nullsClause) << sql.toStdString();
    }
    // Note 11 has no company, so its sort key is NULL although RAZAO_SOCIAL itself is never NULL
    // in the table. The expected order is 12 with Ação Ltda, 10 with Beta, then 11 at the end.
    db.Exec(QStringLiteral("INSERT INTO VALMO_FIS_NOTA VALUES (10, 2), (11, NULL), (12, 1)"));
    const Result r = db.Run(
        QStringLiteral("SELECT N.NUMERO FROM VALMO_FIS.NOTA N, VALMO_FIS.EMPRESA E "
                       "WHERE N.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+) ORDER BY E.RAZAO_SOCIAL"));
    EXPECT_EQ(r.rows, (QList<QVariantList>{{qlonglong(12)}, {qlonglong(10)}, {qlonglong(11)}}));
}

TEST_F(TranslationTest, DateArithmeticCountsDays)
{
    struct Case
    {
        const char* expr;
        QVariant expected;
    };
    // Numbers added to a date count days, so 0.5 is twelve hours. In I.DATA + 1 - 1 / 24 the
    // division must keep its fraction: SQLite's integer division would give 0 and the result would
    // be 08:30 instead of 07:30. The difference from midnight to 08:30 is 8.5 / 24. CHAVE is a
    // plain number, so 5 + 1 stays 6.
    const Case cases[] = {
        {"TO_DATE('01/02/2024','DD/MM/YYYY') + 1",
         QDateTime(QDate(2024, 2, 2), QTime(0, 0), Qt::UTC)},
        {"TO_DATE('01/02/2024','DD/MM/YYYY') - 0.5",
         QDateTime(QDate(2024, 1, 31), QTime(12, 0), Qt::UTC)},
        {"1 + DATE '2024-02-28'", QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC)},
        {"I.DATA + 1 - 1 / 24", QDateTime(QDate(2024, 3, 3), QTime(7, 30), Qt::UTC)},
        {"TRUNC(I.DATA) - TO_DATE('01/03/2024','DD/MM/YYYY')", 1},
        {"I.DATA - TRUNC(I.DATA)", 8.5 / 24},
        {"I.CHAVE + 1", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const QVariant v =
            First(QStringLiteral("SELECT %1 FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO I")
                      .arg(QString::fromUtf8(c.expr)));
        // The type of the expected value picks the comparison. Fractions of a day have no exact
        // binary form, so numbers are compared with a tolerance.
        if (c.expected.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(v.toDateTime(), c.expected.toDateTime());
        else
            EXPECT_NEAR(v.toDouble(), c.expected.toDouble(), 1e-9);
    }
    // The shifted value is written back and must remain readable as a date, so the arithmetic has
    // to produce the same storage form the column had. The alias is used in the SET expression and
    // in WHERE.
    db.Run(QStringLiteral("UPDATE VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO X SET DATA = X.DATA + 1 "
                          "WHERE X.DATA - 1 < SYSDATE"));
    EXPECT_EQ(First(QStringLiteral("SELECT DATA FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                  .toDateTime(),
              QDateTime(QDate(2024, 3, 3), QTime(8, 30), Qt::UTC));
    // The row now holds 3 March 2024. 36500 days is just under a hundred years, so the lower bound
    // leaves ample room whatever day the test runs.
    EXPECT_EQ(db.Run(QStringLiteral("SELECT 1 FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO I "
                                    "WHERE I.DATA > SYSDATE - 36500 AND I.DATA < SYSDATE + 1"))
                  .rows.size(),
              1);
}

TEST_F(TranslationTest, ErrorsWhereOracleRaisesThem)
{
    struct Case
    {
        const char* sql;
        QVariantMap params;
        const char* error;
    };
    // SQLite would let these through: division by zero gives NULL there, and text such as 'a'
    // counts as 0 in arithmetic. CHAVE is 5, so CHAVE - 5 is a zero known only from the row, and
    // bound values are likewise known only at run time. Type 12 and rate 1000 exceed their
    // columns' precision. The same bad text gives ORA-01722 in SQL but ORA-06502 as a routine
    // argument.
    const Case cases[] = {
        {"SELECT 1 / 0 FROM DUAL", {}, "ORA-01476: divisor is equal to zero"},
        {"SELECT I.CHAVE / (I.CHAVE - 5) FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO I",
         {},
         "ORA-01476"},
        {"SELECT 'a' + 1 FROM DUAL", {}, "ORA-01722: invalid number"},
        {"SELECT 2 * 'x' FROM DUAL", {}, "ORA-01722"},
        {"SELECT :p - 1 FROM DUAL", {{"P", "x"}}, "ORA-01722"},
        {"SELECT DESCRICAO + 1 FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", {}, "ORA-01722"},
        {"SELECT 1 FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 'abc'", {}, "ORA-01722"},
        {"SELECT 1 FROM VALMO_FIS.EMPRESA E WHERE 'abc' < E.CODIGO_EMPRESA", {}, "ORA-01722"},
        {"SELECT 1 FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (1, 'abc')", {}, "ORA-01722"},
        {"SELECT 1 FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA BETWEEN 'a' AND 2", {}, "ORA-01722"},
        {"SELECT 1 FROM VALMO_FIS.EMPRESA WHERE (CODIGO_EMPRESA = :c)",
         {{"C", "abc"}},
         "ORA-01722"},
        {"SELECT * FROM (SELECT NVL(DEDUZ_ICMS_PIS, 0) D FROM VALMO_FIS.EMPRESA) WHERE D = 'x'",
         {},
         "ORA-01722"},
        {"INSERT INTO VALMO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES ('x', 'y')",
         {},
         "ORA-01722"},
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_TIPO_TRIBUTACAO = 12",
         {},
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S SET S.ALIQ_PIS = :a",
         {{"A", 1000.0}},
         "ORA-01438"},
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS = 'um'", {}, "ORA-01722"},
        {"BEGIN VALMO.PKG_VALMO.SET_EMPRESA('abc'); END;",
         {},
         "ORA-06502: PL/SQL: numeric or value error: character to number conversion error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The failing writes are really attempted here, and the sums below depend on their leaving
        // no trace: types 1 + 1 + 3 = 5 and the single rate 1.65, with NULLs skipped by SUM.
        const QString error = db.ErrorOf(QString::fromUtf8(c.sql), c.params);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
    // Nothing of the failed writes is kept.
    EXPECT_EQ(First(QStringLiteral("SELECT SUM(CODIGO_TIPO_TRIBUTACAO) || '/' || SUM(ALIQ_PIS) "
                                   "FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"))
                  .toString(),
              QStringLiteral("5/1.65"));
}

TEST_F(TranslationTest, NumbersConvertAndRoundAsOracleStoresThem)
{
    struct Case
    {
        const char* sql;
        QVariantMap params;
        QVariant expected;
    };
    // Text meeting a number is converted, so '2.0' in the IN list matches company 2, and a lower
    // bound of '1.5' leaves company 1 as the one row outside the range. Division keeps its
    // fraction: 7 / 2 is 3.5. The last case compares text with text and must not be converted.
    const Case reads[] = {
        {"SELECT '2' + 1 FROM DUAL", {}, 3},
        {"SELECT 7 / :d FROM DUAL", {{"D", "2"}}, 3.5},
        {"SELECT 1 / NULL FROM DUAL", {}, QVariant()},
        {"SELECT COUNT(*) FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = '1'", {}, 1},
        {"SELECT COUNT(*) FROM VALMO_FIS.EMPRESA WHERE NVL(DEDUZ_ICMS_PIS, 0) = :c",
         {{"C", "1"}},
         1},
        {"SELECT COUNT(*) FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA IN ('1', '2.0')", {}, 2},
        {"SELECT COUNT(*) FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA NOT BETWEEN '1.5' AND 3",
         {},
         1},
        {"SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E'",
         {},
         1},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(c.sql);
        const QVariant v = First(QString::fromUtf8(c.sql), c.params);
        ASSERT_EQ(v.isNull(), c.expected.isNull()) << v.toString().toStdString();
        if (!c.expected.isNull())
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble());
    }
    // The rate keeps four decimals and halves round away from zero: 0.00005 becomes 0.0001 and
    // -1.00005 becomes -1.0001. Text is trimmed and converted first, and 999.99994 rounds to
    // 999.9999, which still fits, whereas 1000 is refused.
    const Case writes[] = {
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS = :a",
         {{"A", 1.123456}},
         1.1235},
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS = 0.00005", {}, 0.0001},
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS = -1.00005", {}, -1.0001},
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS = ' 999.99994 '",
         {},
         999.9999},
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS = NULL", {}, QVariant()},
    };
    for (const Case& c : writes) {
        SCOPED_TRACE(c.sql);
        // Without a WHERE the update sets all rows alike, so the SELECT DISTINCT must return
        // exactly one row, also for NULL. Each case overwrites the one before.
        db.Run(QString::fromUtf8(c.sql), c.params);
        const Result r = db.Run(QStringLiteral(
            "SELECT DISTINCT ALIQ_PIS FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"));
        ASSERT_EQ(r.rows.size(), 1);
        ASSERT_EQ(r.Value().isNull(), c.expected.isNull());
        if (!c.expected.isNull())
            EXPECT_DOUBLE_EQ(r.Value().toDouble(), c.expected.toDouble());
    }
    // Without a column list the values follow the table's column order. Type 2.5 rounds to 3, the
    // text '1' is stored as the number 1, and 0.00004 rounds down to 0.
    db.Run(QStringLiteral("INSERT INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS VALUES "
                          "('77', 'Inserida', 'E', 2.5, NULL, '1', 0.00004)"));
    const Result r =
        db.Run(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, DEDUZ_ICMS_BASE_PIS, ALIQ_PIS FROM "
                              "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                              "CODIGO_SITUACAO_PIS_COFINS = '77'"));
    EXPECT_EQ(r.rows, (QList<QVariantList>{{qlonglong(3), qlonglong(1), qlonglong(0)}}));
}

TEST_F(TranslationTest, TranslationsAreCachedAndSurviveReload)
{
    const QString sql =
        QStringLiteral("SELECT RAZAO_SOCIAL FROM VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :C");
    // The second call must give the same SQL and parameter order as the first, whether or not it
    // is answered from the cache.
    const auto a = db.Profile().Translate(sql);
    const auto b = db.Profile().Translate(sql);
    ASSERT_EQ(a.statements.size(), 1);
    EXPECT_EQ(a.statements[0].sql, b.statements[0].sql);
    EXPECT_EQ(a.statements[0].params, b.statements[0].params);
    // Gives an existing physical table a second Oracle name. The profile works from the catalog it
    // has loaded, so the new name fails with ORA-00942 until Reload, and afterwards shows the two
    // companies.
    db.Exec(QStringLiteral(
        "INSERT INTO ORA_CATALOG VALUES ('VALMO_FIS','FILIAL','TABLE','VALMO_FIS_EMPRESA',NULL)"));
    EXPECT_TRUE(
        db.ErrorOf(QStringLiteral("SELECT * FROM VALMO_FIS.FILIAL")).startsWith("ORA-00942"));
    db.Profile().Reload();
    EXPECT_EQ(db.Run(QStringLiteral("SELECT * FROM VALMO_FIS.FILIAL")).rows.size(), 2);
    // A statement translated before the reload must still work after it.
    EXPECT_EQ(db.Run(sql, {{"C", 1}}).Value().toString(), QStringLiteral("Ação Ltda"));
}

TEST(TranslationCacheTest, KeepsTheMostRecentlyUsedWhenFull)
{
    Connection db;
    db.Install();
    // A separate profile with room for three translations. It is declared after db and so
    // destroyed before the connection it was given.
    const oracle::SqliteProfile profile(db.Db(), 3);
    const QString a = QStringLiteral("SELECT 1 FROM DUAL");
    const QString b = QStringLiteral("SELECT 2 FROM DUAL");
    const QString c = QStringLiteral("SELECT 3 FROM DUAL");
    const QString d = QStringLiteral("SELECT 4 FROM DUAL");
    // Asking for a again makes b the least recently used entry. The fourth statement then pushes
    // out b; if age alone counted, a would go instead.
    for (const QString& sql : {a, b, c, a})
        profile.Translate(sql);
    profile.Translate(d);
    EXPECT_TRUE(profile.IsCached(a));
    EXPECT_FALSE(profile.IsCached(b));
    EXPECT_TRUE(profile.IsCached(c));
    EXPECT_TRUE(profile.IsCached(d));
    EXPECT_FALSE(profile.IsCached(QStringLiteral("SET ROLE VALMO_USER IDENTIFIED BY x")));
}

// Without CreateCatalog, an unqualified name reaches the SQLite table directly, and declared
// column types still decide the result types, so d is reported as a date. Names come back in upper
// case although the table was created in lower case. A name with a schema can't be resolved and
// gives ORA-00942.
TEST(PlainDatabaseTest, UnqualifiedNamesWorkWithoutCatalog)
{
    Connection db;
    db.Exec(QStringLiteral(
        "CREATE TABLE t(a VARCHAR2(10), b NUMBER, d DATE);"
        "INSERT INTO t VALUES ('xa', NULL, '2024-01-31 00:00:00'), ('ya', 2, NULL);"));
    db.Install();
    const Result r = db.Run(QStringLiteral("select a, nvl(b, 0) b, d from t where a like 'x%'"));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.names, (QStringList{"A", "B", "D"}));
    EXPECT_EQ(r.Value(0, 1).toInt(), 0);
    EXPECT_EQ(r.types[2], ColumnType::DateTime);
    EXPECT_TRUE(
        db.ErrorOf(QStringLiteral("SELECT * FROM VALMO_FIS.EMPRESA")).startsWith("ORA-00942"));
}

} // namespace

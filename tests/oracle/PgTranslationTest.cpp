// The PostgreSQL target of the profile: each Oracle construct the server lacks, rewritten.
#include "platform/core/Exception.h"
#include "platform/db/oracle/PgProfile.h"

#include <gtest/gtest.h>

namespace {

// Builds the profile from a handwritten catalog, so these tests need no PostgreSQL server.
oracle::PgProfile Profile()
{
    oracle::PgCatalog catalog;
    // Owners, packages and routines are listed in upper case. The names in the statements may be
    // in any case: VALMO.PKG_VALMO.Get_Empresa is still found as PKG_VALMO.GET_EMPRESA.
    catalog.owners = {QStringLiteral("VALMO"), QStringLiteral("VALMO_FIS")};
    catalog.packages = {QStringLiteral("PKG_VALMO")};
    // Package members are listed under their package, standalone routines under their owner. The
    // expected texts follow the same split: pkg_valmo.get_empresa() loses its owner, while
    // valmo.set_nls_parameters() keeps it. PKG_VALMO.NAO_EXISTE must stay out of this list,
    // because another test relies on its being unknown.
    catalog.routines = {QStringLiteral("PKG_VALMO.GET_EMPRESA"),
                        QStringLiteral("PKG_VALMO.SET_EMPRESA"),
                        QStringLiteral("VALMO.SET_NLS_PARAMETERS"),
                        QStringLiteral("VALMO.ORA_TO_CHAR"), QStringLiteral("VALMO.ORA_TO_NUMBER")};
    // Gives the schema that server messages leave out, keyed by the lower-case names they use.
    // With pk_empresa listed, the error reads VALMO_FIS.PK_EMPRESA; fk_x is not listed, so its
    // error shows the bare FK_X.
    catalog.relationSchema = {{QStringLiteral("pk_empresa"), QStringLiteral("VALMO_FIS")},
                              {QStringLiteral("empresa"), QStringLiteral("VALMO_FIS")}};
    return oracle::PgProfile(catalog);
}

struct Case
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits only.
    const char* name;
    const char* oracle;
    std::vector<const char*> server; // one text per statement
    // Bind names of all the statements together, in the order of their placeholders. The default
    // lets a case without binds leave the field out.
    std::vector<const char*> params = {};
};

class PgTranslation : public ::testing::TestWithParam<Case>
{
};

TEST_P(PgTranslation, RewritesWhatTheServerLacks)
{
    const Case& c = GetParam();
    const oracle::Translation t = Profile().Translate(QString::fromUtf8(c.oracle));
    // Has to stop the test on a difference, since the loop indexes both lists with the same
    // number.
    ASSERT_EQ(t.statements.size(), qsizetype(c.server.size()));
    QStringList params;
    for (qsizetype i = 0; i < t.statements.size(); ++i) {
        EXPECT_EQ(t.statements[i].sql.toStdString(), std::string(c.server[i]));
        // The server text has only ? placeholders, so the order of the names is what ties a value
        // to its place. The block case shows it across statements: EMPRESA comes from the second
        // one and 1 from the third.
        params += t.statements[i].params;
    }
    QStringList expected;
    for (const char* p : c.params)
        expected << QString::fromLatin1(p);
    EXPECT_EQ(params, expected);
}

// Texts are compared exactly, so spacing and the case of names count. In the outer join case, R
// carries (+) and X doesn't: S and X are joined first by CROSS JOIN, R follows as LEFT JOIN, both
// conditions marked (+) move into its ON, and S.X = X.K stays in WHERE. Leaving R.D = 1 in WHERE
// would drop the rows without a match. DECODE uses IS NOT DISTINCT FROM because Oracle lets a null
// match a null there, which a plain = would not.
INSTANTIATE_TEST_SUITE_P(
    Constructs, PgTranslation,
    ::testing::Values(
        Case{"OuterJoinBecomesLeftJoinAfterTheInnerTables",
             "SELECT S.A, R.B FROM VALMO_FIS.T S, VALMO_FIS.T R, VALMO_FIS.U X "
             "WHERE S.R = R.C(+) AND S.X = X.K AND R.D(+) = 1",
             {"SELECT S.A, R.B FROM VALMO_FIS.T S CROSS JOIN VALMO_FIS.U X LEFT JOIN VALMO_FIS.T "
              "R ON (S.R = R.C) AND (R.D = 1) WHERE S.X = X.K"}},
        Case{"PackageFunctionWithoutParentheses",
             "select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual",
             {"SELECT pkg_valmo.get_empresa() EMPRESA FROM DUAL"}},
        Case{"SysdateAndEmptyTextAsNull",
             "SELECT SYSDATE, NVL(:A, '') FROM DUAL",
             {"SELECT LOCALTIMESTAMP(0), COALESCE(?, NULL) FROM DUAL"},
             {"A"}},
        Case{"SubqueryInFromGetsAnAlias",
             "SELECT * FROM (SELECT 1 X FROM DUAL) WHERE X = 1",
             {"SELECT * FROM (SELECT 1 X FROM DUAL) ora_subquery_1 WHERE X = 1"}},
        Case{"DeleteWithoutFrom",
             "delete valmo.valmo_session where name like '*BDE*%'",
             {"DELETE FROM VALMO.VALMO_SESSION WHERE NAME LIKE '*BDE*%'"}},
        Case{"BlockWithBindsBecomesStatementsInOrder",
             "BEGIN VALMO.SET_NLS_PARAMETERS; VALMO.PKG_VALMO.SET_EMPRESA(:empresa); NULL; "
             "DELETE VALMO_FIS.T WHERE K = :1; END;",
             {"SELECT valmo.set_nls_parameters()", "SELECT pkg_valmo.set_empresa(?)",
              "DELETE FROM VALMO_FIS.T WHERE K = ?"},
             {"EMPRESA", "1"}},
        Case{"DecodeMatchesNullAndPadTakesAnyArgument",
             "SELECT DECODE(X, NULL, 'n', 1, 'um', 'outro'), LPAD(C, 3, 0) FROM T",
             {"SELECT (CASE WHEN (X) IS NOT DISTINCT FROM(NULL) THEN ('n') WHEN (X) IS NOT "
              "DISTINCT FROM(1) THEN ('um') ELSE ('outro') END), lpad(CAST(C AS text), CAST(3 AS "
              "integer), CAST(0 AS text)) FROM T"}},
        Case{"QuotedCapitalsAreTheUnquotedNameMixedCaseStays",
             "SELECT \"CODIGO\", \"Código\" FROM T ORDER BY \"DESCRICAO\"",
             {"SELECT \"codigo\", \"Código\" FROM T ORDER BY \"descricao\""}},
        Case{"AQuoteInsideAQuotedCapitalNameStaysDoubled",
             "SELECT \"A\"\"B\" FROM T",
             {"SELECT \"a\"\"b\" FROM T"}},
        Case{"ConcatenationTreatsNullAsEmpty",
             "SELECT A.X ||' - '|| A.Y S FROM T A",
             {"SELECT NULLIF(concat(valmo.ora_to_char(A.X), ' - ', valmo.ora_to_char(A.Y)), '') S "
              "FROM T A"}},
        Case{"NumbersJoinTextInTheSessionFormatSignsIncluded",
             "SELECT 'n=' || -2.25 || :v FROM DUAL",
             {"SELECT NULLIF(concat('n=', valmo.ora_to_char(- 2.25), valmo.ora_to_char(?)), '') "
              "FROM DUAL"},
             {"V"}},
        Case{"TextWithDecimalCommaComparedAsText",
             "SELECT 1 FROM T WHERE A = '1,65' AND '-,5' != B AND C < 'x,1'",
             {"SELECT 1 FROM T WHERE A OPERATOR(valmo.=) CAST('1,65' AS text) AND CAST('-,5' AS "
              "text) OPERATOR(valmo.<>) B AND C < 'x,1'"}},
        Case{"TextBesideArithmeticIsReadAsANumber",
             "SELECT '1,5' * 2, 10 - '0,25', X || '-' || Y FROM T WHERE D > DATE '2020-01-01' - 1",
             {"SELECT valmo.ora_to_number('1,5') * 2, 10 - valmo.ora_to_number('0,25'), "
              "NULLIF(concat(valmo.ora_to_char(X), '-', valmo.ora_to_char(Y)), '') FROM T WHERE "
              "D > DATE '2020-01-01' - 1"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PgTranslationRules, SetRoleIsARoleCheckWithTheWholePassword)
{
    // The password begins with a digit and mixes upper and lower case, so it would suffer if it
    // were read as a number followed by a name, or folded like one. The role name, by contrast, is
    // folded to upper case.
    const oracle::Translation t =
        Profile().Translate(QStringLiteral("SET ROLE valmo_user IDENTIFIED BY 4AB9x"));
    // Nothing is left to send to the server; the request is handed to the caller in the role field
    // instead.
    EXPECT_TRUE(t.statements.isEmpty());
    // Stops the test here, because the next lines dereference the optional.
    ASSERT_TRUE(t.role.has_value());
    EXPECT_EQ(t.role->role, QStringLiteral("VALMO_USER"));
    EXPECT_EQ(t.role->password, QStringLiteral("4AB9x"));
}

TEST(PgTranslationRules, ResultColumnsAreNamedAsOracleNamesThem)
{
    // One column for each naming rule: a qualified column, an expression, a quoted alias, a plain
    // alias, a quoted column, and a quoted alias that contains a keyword.
    const oracle::Translation t = Profile().Translate(
        QStringLiteral("SELECT S.CODIGO, NVL(S.X, 0), S.Y \"Descrição\", S.Z apelido, "
                       "\"QUOTED\", S.W \"where x\" FROM T S"));
    ASSERT_EQ(t.statements.size(), 1);
    // Qualifiers are dropped, an expression is named by its own text without blanks, so NVL(S.X,
    // 0) becomes NVL(S.X,0), and plain names go to upper case. Quoted aliases keep their case, and
    // the word where inside one must not be taken for the start of a clause.
    EXPECT_EQ(t.statements[0].columnNames,
              QStringList({QStringLiteral("CODIGO"), QStringLiteral("NVL(S.X,0)"),
                           QStringLiteral("Descrição"), QStringLiteral("APELIDO"),
                           QStringLiteral("QUOTED"), QStringLiteral("where x")}));
    // The way back from a server name: one wholly in lower case is an ordinary Oracle name and
    // returns to upper case, while one with mixed case must have been quoted and stays as it is.
    EXPECT_EQ(oracle::PgProfile::ColumnName(QStringLiteral("codigo")), QStringLiteral("CODIGO"));
    EXPECT_EQ(oracle::PgProfile::ColumnName(QStringLiteral("Código")), QStringLiteral("Código"));
}

TEST(PgTranslationRules, UnknownPackageMemberAndUnsupportedStatementsFailClearly)
{
    const oracle::PgProfile profile = Profile();
    // Gives the first line of the translation error. When nothing is thrown, the marker text
    // returned at the end matches no expected message, so the check fails visibly.
    const auto message = [&](const char* text) {
        try {
            profile.Translate(QString::fromUtf8(text));
        } catch (const EDatabaseError& e) {
            // Messages may run over several lines, as the one for ORA-06550 does, whose first line
            // ends in a colon.
            return e.Message().section(u'\n', 0, 0);
        }
        return QStringLiteral("(translated)");
    };
    EXPECT_EQ(message("SELECT VALMO.PKG_VALMO.NAO_EXISTE FROM DUAL"),
              QStringLiteral("ORA-00904: \"PKG_VALMO.NAO_EXISTE\": invalid identifier"));
    // The position points at the failing call: "BEGIN " takes six characters, so the call starts
    // in column 7.
    EXPECT_EQ(message("BEGIN VALMO.PKG_VALMO.NAO_EXISTE; END;"),
              QStringLiteral("ORA-06550: line 1, column 7:"));
    // Outside a block a semicolon does not separate statements, so the text is refused instead of
    // being split in two.
    EXPECT_EQ(message("SELECT 1 FROM DUAL; DELETE T"),
              QStringLiteral("ORA-00911: invalid character"));
    // A condition under OR can't be moved into the ON of a LEFT JOIN as the AND conditions are,
    // and Oracle refuses the same combination.
    EXPECT_EQ(message("SELECT A.X FROM T A, U B WHERE A.X = B.Y(+) OR A.Z = 1"),
              QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or "
                             "IN"));
}

TEST(PgTranslationRules, ServerFailuresReadAsOracleCodes)
{
    const oracle::PgProfile profile = Profile();
    const struct
    {
        // The five-character SQLSTATE. It is not enough alone: 23503 covers both a missing parent
        // and an existing child, and only the wording of the message separates ORA-02291 from
        // ORA-02292.
        const char* state;
        const char* message;
        // Needed where state and message are the same for two Oracle errors: a null in a required
        // column is ORA-01400 for INSERT but ORA-01407 for UPDATE.
        const char* statement;
        // The complete expected text, not a prefix. Its details come out of the server message:
        // varying(3) gives "maximum: 3". For dates the quoted text is read day first, so
        // 15/13/2020 has month 13 and gives ORA-01843, while 32/03/2020 has day 32 and gives
        // ORA-01847. An error raised by the application, state P0001, passes through unchanged.
        const char* oracle;
    } cases[] = {
        {"23505", "duplicate key value violates unique constraint \"pk_empresa\"", "INSERT",
         "ORA-00001: unique constraint (VALMO_FIS.PK_EMPRESA) violated"},
        {"23502",
         "null value in column \"razao_social\" of relation \"empresa\" violates not-null "
         "constraint",
         "INSERT INTO valmo_fis.empresa",
         "ORA-01400: cannot insert NULL into (\"VALMO_FIS\"."
         "\"EMPRESA\".\"RAZAO_SOCIAL\")"},
        {"23502",
         "null value in column \"razao_social\" of relation \"empresa\" violates not-null "
         "constraint",
         "UPDATE valmo_fis.empresa SET",
         "ORA-01407: cannot update (\"VALMO_FIS\".\"EMPRESA\"."
         "\"RAZAO_SOCIAL\") to NULL"},
        {"22001", "value too long for type character varying(3)", "INSERT",
         "ORA-12899: value too large for column (maximum: 3)"},
        {"23503",
         "update or delete on table \"empresa\" violates foreign key constraint \"fk_x\" on "
         "table \"y\"",
         "DELETE", "ORA-02292: integrity constraint (FK_X) violated - child record found"},
        {"23503", "insert or update on table \"y\" violates foreign key constraint \"fk_x\"",
         "INSERT", "ORA-02291: integrity constraint (FK_X) violated - parent key not found"},
        {"55P03", "could not obtain lock on row", "UPDATE",
         "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"},
        {"40P01", "deadlock detected", "UPDATE",
         "ORA-00060: deadlock detected while waiting for resource"},
        {"40001", "could not serialize access", "UPDATE",
         "ORA-08177: can't serialize access for this transaction"},
        {"P0001", "ORA-20100: CTB_ONLINE - Falha", "UPDATE", "ORA-20100: CTB_ONLINE - Falha"},
        // A date the server could not read: Oracle's error for that text (day first).
        {"22008", "date/time field value out of range: \"15/13/2020\"", "SELECT",
         "ORA-01843: not a valid month"},
        {"22008", "date/time field value out of range: \"32/03/2020\"", "UPDATE",
         "ORA-01847: day of month must be between 1 and last day of month"},
        {"22007", "invalid input syntax for type timestamp: \"ontem\"", "SELECT",
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
    };
    // EXPECT lets the remaining rows run after a mismatch. Several rows share a state, so the
    // printed texts are needed to tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(profile
                      .ErrorText(QLatin1String(c.state), QString::fromUtf8(c.message),
                                 QLatin1String(c.statement))
                      .toStdString(),
                  std::string(c.oracle))
            << c.state;
}

} // namespace

#include "OracleTestDb.h"
#include "erpdb/ErpDatabase.h"

namespace {

// The register's duplicate check compares the padded code; the ERP schema's expression index on
// that padding answers it, through the profile's translation of the register's own text.
TEST(PaddedCodeIndexTest, TheRegistersDuplicateCheckIsAnsweredByTheIndex)
{
    const auto dir = MakeTestTempDir(QStringLiteral("oracle"));
    const QString path = dir->filePath(QStringLiteral("erp.db"));
    erpdb::CreateDatabase(path);
    oracletest::Connection db(path);
    db.Install();
    const QString check = QStringLiteral("select a.codigo_situacao_pis_cofins\n"
                                         "from valmo_fis.situacao_tributaria_pis_cofins a\n"
                                         "where lpad(a.codigo_situacao_pis_cofins,3, 0) = :CodCST");

    const oracle::Translation translation = db.Profile().Translate(check);
    ASSERT_EQ(translation.statements.size(), 1);
    const QByteArray plan = "EXPLAIN QUERY PLAN " + translation.statements[0].sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.Db(), plan.constData(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.Db());
    QStringList steps;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    EXPECT_EQ(steps.join(u'\n').toStdString(),
              "SEARCH A USING INDEX UK_SITUACAO_PC_CODIGO_PAD (<expr>=?)");

    // Codes written with fewer characters are found by their padded form, and only by it.
    db.Exec(QStringLiteral("INSERT INTO VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS"
                           "(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO) VALUES ('Z', 'Zeta')"));
    const auto found = [&](const char* padded) {
        QStringList codes;
        for (const QVariantList& row :
             db.Run(check, {{QStringLiteral("CODCST"), QString::fromLatin1(padded)}}).rows)
            codes << row.value(0).toString();
        return codes.join(u',').toStdString();
    };
    EXPECT_EQ(found("00Z"), "Z");
    EXPECT_EQ(found("007"), "07");
    EXPECT_EQ(found("Z"), "");
    EXPECT_EQ(found("07"), "");
}

} // namespace

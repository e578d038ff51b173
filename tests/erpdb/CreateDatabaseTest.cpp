/*
 * Creates ERP databases in temporary directories and examines the resulting files through raw
 * SQLite connections: role password, seed rows, catalog, permissions and the handling of unusable
 * paths. The fixture makes a new database for each of its tests and keeps the returned password,
 * so a test may change rows without affecting another. RoleAccepts recomputes the salted hash from
 * the stored row, which checks a password independently of the code that wrote it. The tests
 * outside the fixture prepare their own directories, because they need control over what exists
 * before creation starts.
 */
#include "ErpdbTestSupport.h"

#include "erpdb/ErpDatabase.h"
#include "platform/core/Exception.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace erpdb::test;

namespace {

// The stored hash is compared as text, so the case of the digits matters: toHex gives lower-case
// digits and toUpper brings them to the stored form. The text is hashed as UTF-8.
QString Sha256Hex(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

// The hash covers the salt followed directly by the password, so salt "AB" with password "X1"
// hashes "ABX1". Swapping the two would reject every password. No row for the role, or more than
// one, counts as a refusal.
bool RoleAccepts(sqlite3* db, const QString& password)
{
    const Result role =
        Must(db, "SELECT SALT, PASSWORD_HASH FROM ORA_ROLE WHERE ROLE = 'VALMO_USER'");
    if (role.rows.size() != 1)
        return false;
    return Sha256Hex(role.value(0, 0).toString() + password) == role.value(0, 1).toString();
}

class CreatedDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a path in
        // a directory that was not made.
        ASSERT_TRUE(dir->isValid());
        path = dir->filePath(QStringLiteral("erp.db"));
        password = erpdb::CreateDatabase(path);
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QString password;
};

TEST_F(CreatedDatabase, RolePasswordIsReturnedAndOnlyItsSaltedHashIsStored)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{29}$")).match(password).hasMatch())
        << password.toStdString();
    Db db(path);
    EXPECT_TRUE(RoleAccepts(db.get(), password));
    // Upper and lower case are distinct in the password, since the hash is taken over its exact
    // characters.
    EXPECT_FALSE(RoleAccepts(db.get(), password.toLower()));

    // The clear password appears nowhere in the file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(password.toLatin1()));

    // A second database gets its own password and salt.
    const QString otherPath = dir->filePath(QStringLiteral("other.db"));
    const QString otherPassword = erpdb::CreateDatabase(otherPath);
    EXPECT_NE(password, otherPassword);
    Db other(otherPath);
    // With equal salts, the same password would give the same hash in both databases, so the salts
    // are compared as well as the passwords.
    EXPECT_NE(Must(db.get(), "SELECT SALT FROM ORA_ROLE").value(),
              Must(other.get(), "SELECT SALT FROM ORA_ROLE").value());
}

TEST_F(CreatedDatabase, SetRolePasswordReplacesSaltAndHash)
{
    Db before(path);
    // The salt has to be read before the password changes, because the old value is overwritten
    // and cannot be fetched afterwards.
    const QVariant oldSalt = Must(before.get(), "SELECT SALT FROM ORA_ROLE").value();

    erpdb::SetRolePassword(path, QStringLiteral("NOVASENHA123"));

    Db db(path);
    EXPECT_TRUE(RoleAccepts(db.get(), QStringLiteral("NOVASENHA123")));
    EXPECT_FALSE(RoleAccepts(db.get(), password));
    EXPECT_NE(oldSalt, Must(db.get(), "SELECT SALT FROM ORA_ROLE").value());
    // The row is replaced, not joined by a second one; RoleAccepts would refuse every password if
    // the role had two rows.
    EXPECT_EQ(1, Must(db.get(), "SELECT COUNT(*) FROM ORA_ROLE").value().toInt());

    // An empty password is refused, and the next check shows that the refusal leaves the previous
    // password in force.
    EXPECT_THROW(erpdb::SetRolePassword(path, QString()), EDatabaseError);
    EXPECT_TRUE(RoleAccepts(db.get(), QStringLiteral("NOVASENHA123")));
}

TEST_F(CreatedDatabase, TaxSituationsAreTheOfficialTable)
{
    Db db(path);
    EXPECT_EQ(33, Must(db.get(), "SELECT COUNT(*) FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS")
                      .value()
                      .toInt());

    // Codes stay text with their leading zeros.
    EXPECT_EQ(0, Must(db.get(), "SELECT COUNT(*) FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                                "WHERE typeof(CODIGO_SITUACAO_PIS_COFINS) <> 'text' "
                                "OR LENGTH(CODIGO_SITUACAO_PIS_COFINS) <> 2")
                     .value()
                     .toInt());

    // Every reverse code names a row of another operation.
    const Result badReverse =
        Must(db.get(),
             "SELECT S.CODIGO_SITUACAO_PIS_COFINS FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS S "
             "LEFT JOIN VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS R "
             "ON R.CODIGO_SITUACAO_PIS_COFINS = S.CODIGO_SIT_PIS_COFINS_REVERSA "
             "WHERE S.CODIGO_SIT_PIS_COFINS_REVERSA IS NOT NULL "
             "AND (R.CODIGO_SITUACAO_PIS_COFINS IS NULL OR R.OPERACAO = S.OPERACAO)");
    EXPECT_TRUE(badReverse.rows.empty()) << badReverse.value().toString().toStdString();

    // Flags the source does not carry are 0, never null.
    EXPECT_EQ(0,
              Must(db.get(), "SELECT COUNT(*) FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                             "WHERE TRIBUTADO_ALIQUOTA_ZERO IS NOT 0 "
                             "OR PERMITE_PESSOA_FISICA IS NOT 0 OR INCIDE_CUSTO_MEDIO IS NOT 0 "
                             "OR POSSUI_EXCECAO_BASE_PIS_COFINS IS NOT 0 "
                             "OR DEDUZ_ICMS_BASE_PIS IS NOT 0 OR DEDUZ_ICMS_BASE_COFINS IS NOT 0 "
                             "OR DEDUZ_FECP_BASE_PIS IS NOT 0 OR DEDUZ_FECP_BASE_COFINS IS NOT 0")
                  .value()
                  .toInt());

    // The expected columns of one tax situation. The reverse code and the four rates are variants,
    // so that "no value" can be told from an empty text or a rate of 0.
    struct Row
    {
        const char* code;
        const char* description;
        const char* operation;
        int kind;
        int tr, nt, ex;
        QVariant reverse;
        QVariant pisNc, cofinsNc, pisCum, cofinsCum;
    };
    const QVariant null;
    // The sample covers the different shapes of row: "01" and "50" name each other as reverse,
    // "56" has rates but no reverse, "66" has neither, and "75" has a reverse but no rates.
    const Row rows[] = {
        {"01", "Operação Tributável com Alíquota Básica", "S", 1, 0, 0, 0, "50", null, null, null,
         null},
        {"04", "Operação Tributável Monofásica - Revenda a Alíquota Zero", "S", 2, 0, 0, 0, "70",
         null, null, null, null},
        {"50",
         "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no "
         "Mercado Interno",
         "E", 1, 1, 0, 0, "01", 1.65, 7.60, 0.65, 3.00},
        {"56",
         "Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no "
         "Mercado Interno e de Exportação",
         "E", 1, 1, 1, 1, null, 1.65, 7.60, 0.65, 3.00},
        {"66",
         "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e "
         "Não-Tributadas no Mercado Interno e de Exportação",
         "E", 1, 1, 1, 1, null, null, null, null, null},
        {"75", "Operação de Aquisição por Substituição Tributária", "E", 3, 0, 0, 0, "05", null,
         null, null, null},
        {"99", "Outras Operações", "O", 3, 0, 0, 0, null, null, null, null, null},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const Result r =
            Must(db.get(),
                 "SELECT DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO, VINCULAR_RECEITA_TR, "
                 "VINCULAR_RECEITA_NT, VINCULAR_RECEITA_EX, CODIGO_SIT_PIS_COFINS_REVERSA, "
                 "ALIQ_PIS_NAO_CUMULATIVO, ALIQ_COFINS_NAO_CUMULATIVO, ALIQ_PIS_CUMULATIVO, "
                 "ALIQ_COFINS_CUMULATIVO FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                 "WHERE CODIGO_SITUACAO_PIS_COFINS = ?1",
                 {QString::fromLatin1(row.code)});
        // The assertion must come before the cells are read: value() returns null for a missing
        // row, and a null would satisfy the checks that expect one.
        ASSERT_EQ(1u, r.rows.size());
        EXPECT_EQ(QString::fromUtf8(row.description), r.value(0, 0).toString());
        EXPECT_EQ(QString::fromLatin1(row.operation), r.value(0, 1).toString());
        EXPECT_EQ(row.kind, r.value(0, 2).toInt());
        EXPECT_EQ(row.tr, r.value(0, 3).toInt());
        EXPECT_EQ(row.nt, r.value(0, 4).toInt());
        EXPECT_EQ(row.ex, r.value(0, 5).toInt());
        EXPECT_EQ(row.reverse.toString(), r.value(0, 6).toString());
        // A null variant converts to an empty string, so the text comparison above cannot tell
        // null from ''. This line does.
        EXPECT_EQ(row.reverse.isNull(), r.value(0, 6).isNull());
        // The rates follow the order of the last four selected columns, so index i is column 7 +
        // i: the non-cumulative PIS rate is column 7 and the cumulative COFINS rate column 10.
        const QVariant rates[] = {row.pisNc, row.cofinsNc, row.pisCum, row.cofinsCum};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rates[i].isNull(), r.value(0, 7 + i).isNull()) << "rate " << i;
            // A null converts to 0.0, so a number is compared only where one is expected; the line
            // above has already checked that both sides agree on being null.
            if (!rates[i].isNull()) {
                EXPECT_DOUBLE_EQ(rates[i].toDouble(), r.value(0, 7 + i).toDouble()) << "rate " << i;
            }
        }
    }
}

TEST_F(CreatedDatabase, CompaniesKeepAccentsAndTheDemoLogo)
{
    Db db(path);
    // The name is read twice because SQLite converts text to UTF-8 when it is fetched as such,
    // whatever the file's encoding. The cast to BLOB exposes the stored bytes themselves.
    const Result demo = Must(db.get(), "SELECT RAZAO_SOCIAL, CAST(RAZAO_SOCIAL AS BLOB), LOGOTIPO, "
                                       "DEDUZ_ICMS_PIS, DEDUZ_ICMS_COFINS, DEDUZ_FECP_BASE_PIS, "
                                       "DEDUZ_FECP_BASE_COFINS FROM VALMO_FIS_EMPRESA "
                                       "WHERE CODIGO_EMPRESA = 1");
    ASSERT_EQ(1u, demo.rows.size());
    const QString name = QStringLiteral("Comércio de Peças Ação Ltda");
    EXPECT_EQ(name, demo.value(0, 0).toString());
    EXPECT_EQ(name.toUtf8(), demo.value(0, 1).toByteArray()); // stored as UTF-8

    const QByteArray logo = demo.value(0, 2).toByteArray();
    EXPECT_TRUE(logo.startsWith("BM"));
    // Naming the format makes Qt decode the bytes as a bitmap, so this goes further than the two
    // signature letters and proves that the image can be read.
    const QImage image = QImage::fromData(logo, "BMP");
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 0);

    // Columns 3 to 6 are the four deduction flags. A null converts to 0 and would pass the first
    // check, hence the separate test for null.
    for (int column = 3; column <= 6; ++column) {
        const QVariant flag = demo.value(0, column);
        EXPECT_TRUE(flag.toInt() == 0 || flag.toInt() == 1) << column;
        EXPECT_FALSE(flag.isNull()) << column;
    }

    const Result second = Must(
        db.get(), "SELECT RAZAO_SOCIAL, LOGOTIPO FROM VALMO_FIS_EMPRESA WHERE CODIGO_EMPRESA = 2");
    ASSERT_EQ(1u, second.rows.size());
    EXPECT_FALSE(second.value(0, 0).toString().isEmpty());
    // The second company has no logo, which gives the tests a null image as well as a real one.
    EXPECT_TRUE(second.value(0, 1).isNull());
}

TEST_F(CreatedDatabase, SeedHasDualRightsAndMessages)
{
    Db db(path);
    const Result dual = Must(db.get(), "SELECT DUMMY FROM DUAL");
    ASSERT_EQ(1u, dual.rows.size());
    EXPECT_EQ(QStringLiteral("X"), dual.value().toString());

    const Result demo =
        Must(db.get(), "SELECT NO_INSERT, NO_UPDATE, NO_DELETE FROM VALMO_USUARIO_DIREITO "
                       "WHERE USUARIO = 'DEMO'");
    ASSERT_EQ(1u, demo.rows.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, demo.value(0, i).toInt());
    EXPECT_EQ(1, Must(db.get(), "SELECT COUNT(*) FROM VALMO_USUARIO_DIREITO WHERE USUARIO = '*'")
                     .value()
                     .toInt());

    for (const char* code :
         {"ORA-00001", "ORA-01400", "ORA-02291", "ORA-02292", "ORA-00942", "ORA-00904", "ORA-01722",
          "ORA-12899", "ORA-00054", "ORA-01017", "ORA-01979", "ORA-01924", "*"}) {
        // A count of exactly 1 catches a missing message as well as a code entered twice.
        EXPECT_EQ(1, Must(db.get(), "SELECT COUNT(*) FROM VALMO_ERRO_MENSAGEM WHERE CODIGO = ?1",
                          {QString::fromLatin1(code)})
                         .value()
                         .toInt())
            << code;
    }
    EXPECT_EQ(QStringLiteral("wal"), Must(db.get(), "PRAGMA journal_mode").value().toString());
}

// Every catalog entry resolves: table targets exist (per-session ones after the logon
// statements), and function and procedure bodies compile with their arguments bound.
TEST_F(CreatedDatabase, CatalogEntriesResolve)
{
    Db db(path);
    // Temporary objects exist only on the connection that makes them, so the session table, the
    // logon statements and the catalog checks all have to use this one.
    Must(db.get(), "CREATE TEMP TABLE ORA_SESSION(USER_NAME TEXT)");
    for (const auto& row : Must(db.get(), "SELECT STATEMENT FROM ORA_LOGON ORDER BY SEQ").rows)
        Must(db.get(), row[0].toString());

    const Result catalog =
        Must(db.get(), "SELECT OWNER, OBJECT_NAME, OBJECT_TYPE, TARGET, BODY FROM ORA_CATALOG");
    for (const auto& row : catalog.rows) {
        const QString name = row[0].toString() + '.' + row[1].toString();
        const QString type = row[2].toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(row[0].toString().toUpper(), row[0].toString());
        EXPECT_EQ(row[1].toString().toUpper(), row[1].toString());
        if (type == QLatin1String("TABLE")) {
            // LIMIT 0 makes SQLite resolve the target and its columns without returning a row, so
            // an empty table passes and a missing one fails.
            EXPECT_TRUE(
                Query(db.get(), "SELECT * FROM " + row[3].toString() + " LIMIT 0").error.isEmpty());
        } else if (type == QLatin1String("FUNCTION")) {
            // ?1 ties the parameter to position 1, where Query binds its first argument. A body
            // without a parameter works too, because Query ignores a bind that finds no such
            // position.
            const QString body =
                row[4].toString().replace(QStringLiteral(":1"), QStringLiteral("?1"));
            EXPECT_TRUE(Query(db.get(), "SELECT " + body, {QStringLiteral("x")}).error.isEmpty());
        } else {
            // The type must be one of the three; anything else stops the test here instead of
            // being run as a procedure.
            ASSERT_EQ(QStringLiteral("PROCEDURE"), type);
            const QString body =
                row[4].toString().replace(QStringLiteral(":1"), QStringLiteral("?1"));
            // SQLite prepares one statement per call, so the body is cut at its semicolons, and
            // the empty piece after a final one is skipped. This relies on no semicolon standing
            // inside a literal. The statements are run, not just compiled, so they may change this
            // test's database.
            for (const QString& statement : body.split(';', Qt::SkipEmptyParts)) {
                const Result r = Query(db.get(), statement, {1});
                EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
            }
        }
    }
    // True when exactly one entry matches, so a duplicate counts as a failure just as a missing
    // entry does. Names are passed in upper case, the form the loop above requires of the catalog.
    const auto has = [&](const char* owner, const char* name, const char* type) {
        return Must(db.get(),
                    "SELECT COUNT(*) FROM ORA_CATALOG WHERE OWNER = ?1 AND OBJECT_NAME = ?2 "
                    "AND OBJECT_TYPE = ?3",
                    {QString::fromLatin1(owner), QString::fromLatin1(name),
                     QString::fromLatin1(type)})
                   .value()
                   .toInt() == 1;
    };
    EXPECT_TRUE(has("VALMO", "VALMO_SESSION", "TABLE"));
    EXPECT_TRUE(has("VALMO_FIS", "EMPRESA", "TABLE"));
    EXPECT_TRUE(has("VALMO_FIS", "SITUACAO_TRIBUTARIA_PIS_COFINS", "TABLE"));
    EXPECT_TRUE(has("VALMO_FIS", "INCONSISTENCIA_CONTABILIZACAO", "TABLE"));
    EXPECT_TRUE(has("VALMO", "SET_NLS_PARAMETERS", "PROCEDURE"));
    EXPECT_TRUE(has("VALMO", "PKG_VALMO.SET_EMPRESA", "PROCEDURE"));
    EXPECT_TRUE(has("VALMO", "PKG_VALMO.GET_EMPRESA", "FUNCTION"));
    EXPECT_TRUE(has("VALMO", "PKG_VALMO.GET_NO_INSERT", "FUNCTION"));
    EXPECT_TRUE(has("VALMO", "PKG_VALMO.GET_NO_UPDATE", "FUNCTION"));
    EXPECT_TRUE(has("VALMO", "PKG_VALMO.GET_NO_DELETE", "FUNCTION"));
    EXPECT_TRUE(has("VALMO", "PKG_ERRO.MENSAGEM_ERRO", "FUNCTION"));
    EXPECT_TRUE(has("VALMO_FIS", "PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "PROCEDURE"));
    EXPECT_TRUE(has("VALMO_FIS", "PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "PROCEDURE"));
}

TEST(CreateDatabase, OnlyTheOwnerCanReadTheFileAndItsWalAndShm)
{
    // The umask belongs to the whole process, so it is put back straight after creation. Under 022
    // a file requested with mode 0666 would come out as 0644.
    const mode_t previous = ::umask(022); // a usual umask would leave files readable by all
    const auto dir = MakeTempDir();
    const QString path = dir->filePath(QStringLiteral("erp.db"));
    erpdb::CreateDatabase(path);
    ::umask(previous);
    // This connection has to stay open during the checks: SQLite normally removes the -wal and
    // -shm files when the last connection closes.
    Db db(path);
    Must(db.get(), "UPDATE VALMO_FIS_EMPRESA SET NUMERO = NUMERO"); // writes the -wal and -shm
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat info
        {
        };
        const QString file = path + QLatin1String(suffix);
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0) << file.toStdString();
        // The mask drops the file-type bits and keeps the permissions. 0600 means reading and
        // writing for the owner and nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }
}

TEST(CreateDatabase, FailureLeavesNothingBehind)
{
    const auto dir = MakeTempDir();
    ASSERT_TRUE(dir->isValid());
    const QString existing = dir->filePath(QStringLiteral("existing.db"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    const QString readOnlyDir = dir->filePath(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(readOnlyDir));
    // The folder can still be listed and entered, but no file can be made in it.
    QFile::setPermissions(readOnlyDir, QFile::ReadOwner | QFile::ExeOwner);
    // The superuser is not held back by permission bits, so creation would succeed there and the
    // read-only case is left out.
    const bool canCheckPermissions = geteuid() != 0;

    struct Case
    {
        const char* what;
        QString path;
        QString folder; // must hold exactly what it held before
    };
    const Case cases[] = {
        {"missing folder", dir->filePath(QStringLiteral("missing/erp.db")), dir->path()},
        {"existing file", existing, dir->path()},
        {"read-only folder", readOnlyDir + QStringLiteral("/erp.db"), readOnlyDir},
        {"empty path", QString(), dir->path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (QString::fromLatin1(c.what) == QLatin1String("read-only folder") &&
            !canCheckPermissions)
            continue;
        // The listing is taken anew for each case and compared after the failure, so a leftover
        // database, journal or temporary file would show as an extra name.
        const QStringList before =
            QDir(c.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_THROW(erpdb::CreateDatabase(c.path), EDatabaseError);
        EXPECT_EQ(before, QDir(c.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
    // Listings hold names alone, so the content is read back to show that the refused call did not
    // overwrite the file.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("not a database"), file.readAll());
    // Gives the folder its write permission back before the temporary directory is removed at the
    // end of the test.
    QFile::setPermissions(readOnlyDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(EnsureDatabase, CreatesOnlyWhenMissing)
{
    const auto dir = MakeTempDir();
    const QString path = dir->filePath(QStringLiteral("erp.db"));

    QString password;
    EXPECT_TRUE(erpdb::EnsureDatabase(path, &password));
    EXPECT_EQ(29, password.size());
    {
        Db db(path);
        EXPECT_TRUE(RoleAccepts(db.get(), password));
        // The deleted company marks this file: the later count of 1 shows that the second call
        // neither rebuilt nor reseeded it.
        Must(db.get(), "DELETE FROM VALMO_FIS_EMPRESA WHERE CODIGO_EMPRESA = 2");
    }

    // The password is handed out just when a database is created. Starting from a known text shows
    // that the caller's variable is left alone otherwise.
    QString untouched = QStringLiteral("unchanged");
    EXPECT_FALSE(erpdb::EnsureDatabase(path, &untouched));
    EXPECT_EQ(QStringLiteral("unchanged"), untouched);
    Db db(path);
    EXPECT_TRUE(RoleAccepts(db.get(), password));
    EXPECT_EQ(1, Must(db.get(), "SELECT COUNT(*) FROM VALMO_FIS_EMPRESA").value().toInt());

    // Two things at once: missing parent folders are made, and a caller that does not want the
    // password may pass null.
    EXPECT_TRUE(
        erpdb::EnsureDatabase(dir->filePath(QStringLiteral("new/folder/second.db")), nullptr));

    // A valid SQLite file without the ERP tables is refused, not filled in. The inner block closes
    // the connection before the file is tried.
    const QString foreign = dir->filePath(QStringLiteral("foreign.db"));
    {
        Db other(foreign, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        Must(other.get(), "CREATE TABLE T(X)");
    }
    EXPECT_THROW(erpdb::EnsureDatabase(foreign, nullptr), EDatabaseError);
}

TEST(GenerateRolePassword, UsesUpperCaseLettersAndDigits)
{
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString password = erpdb::GenerateRolePassword();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[A-Z0-9]{29}$")).match(password).hasMatch());
        // The set drops repeats, so a final size of 20 means that the 20 passwords all differ.
        seen.insert(password);
    }
    EXPECT_EQ(20, seen.size());
}

} // namespace

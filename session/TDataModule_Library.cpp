/*
 * Sets up the module's shared connection, grid texts and grid styles, and prepares the database
 * session after a connect. The constructor builds the connection object from the settings and
 * hooks the after-connect step to it, then fills the style repository and loads the translation;
 * it makes no call to open the connection. On connecting, the hook reads the server and the
 * company back from the connection's own parameters, enables the role, sets the NLS parameters and
 * selects the company, in that order. SetEmpresa changes the company of the session later on.
 */
#include "session/TDataModule_Library.h"

#include "platform/core/Exception.h"
#include "platform/core/Settings.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TLangDispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// The constructor does not set this pointer, so whoever creates the module assigns it; the
// destructor clears it.
TDataModule_Library* DataModule_Library = nullptr;

namespace {

// "DEFAULT COMPANY" as a number; a missing or non-numeric value gives 1.
double companyFromText(const QString& text)
{
    QString t = text.trimmed();
    bool ok = false;
    double value = t.toDouble(&ok);
    if (!ok) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        value = t.toDouble(&ok);
    }
    return ok ? value : 1;
}

// The role and its password go into the statement text (SET ROLE takes no bind variables), so
// only plain identifiers and passwords of letters and digits are accepted.
QString setRoleStatement(const QString& databasePath)
{
    // Trimmed and put in upper case before the check, so " app_role " is accepted as APP_ROLE
    // although the pattern admits only capitals.
    const QString role = settings::Value(settings::kRole).trimmed().toUpper();
    const QString password = settings::RolePassword(databasePath);
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$#]{0,29}$"));
    static const QRegularExpression secret(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    // The role is checked before the password, so the second message can quote a name already
    // accepted. Neither message contains the password.
    if (!identifier.match(role).hasMatch())
        throw EDatabaseError(QStringLiteral("The configured database role is not a valid name"));
    if (!secret.match(password).hasMatch())
        throw EDatabaseError(
            QStringLiteral(
                "The password of the database role %1 is missing or invalid in the settings")
                .arg(role));
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(role, password);
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new TLangDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Database1 = std::make_unique<TDatabase>(QStringLiteral("Data_Base"), QStringLiteral("Default"));
    Database1->DriverName = QStringLiteral("ORACLE");
    Database1->LoginPrompt = false;
    Database1->SetParams(ConfiguredParams());
    // Hooked before the constructor returns, so the first connect already runs it. Capturing
    // `this` holds because the module owns Database1 and destroys it in its own destructor.
    Database1->AfterConnect = [this](TDatabase& sender) { Database1AfterConnect(sender); };
    createStyles();
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Compared first, so that destroying a second module leaves the pointer to another one alone.
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
    Database1.reset(); // an adopted connection is only detached
}

// Builds the list as NAME=VALUE lines. Database1AfterConnect looks up SERVER NAME and DEFAULT
// COMPANY in it again, so those two names must stay the same in both places.
QStringList TDataModule_Library::ConfiguredParams()
{
    QString server = settings::Value(settings::kServerName);
    if (server.isEmpty())
        server = settings::DefaultDatabasePath();
    return {
        QStringLiteral("SERVER NAME=") + server,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings::Value(settings::kUserName),
        QStringLiteral("PASSWORD=") + settings::Secret(settings::kPassword),
        QStringLiteral("DEFAULT COMPANY=") + settings::Value(settings::kDefaultCompany),
    };
}

QString TDataModule_Library::GridTranslationFile()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("traducaodevexpress.ini"));
}

// A missing or unreadable file is no error: the localizer is then simply not activated. It is
// switched on last, once the texts are loaded and the language is chosen.
void TDataModule_Library::DataModuleCreate()
{
    const QString path = GridTranslationFile();
    if (!QFileInfo::exists(path))
        return;
    if (cxLocalizer.LoadFromFile(path)) {
        cxLocalizer.SetLanguageIndex(1);
        cxLocalizer.Active = true;
    }
}

// Runs three statements through one query. The role comes first, so the two VALMO calls run with
// it enabled. If the role or its password is rejected, the exception leaves before anything is
// executed.
void TDataModule_Library::Database1AfterConnect(TDatabase& sender)
{
    TQuery query;
    query.DatabaseName = QStringLiteral("Data_Base");
    query.SQL().Add(setRoleStatement(sender.Params().Values(QStringLiteral("SERVER NAME"))));
    query.ExecSQL();
    // Add appends a line, so without this the next statement would be joined to the one before it.
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("BEGIN VALMO.SET_NLS_PARAMETERS; END;"));
    query.ExecSQL();
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;"));
    // The parameters are rebuilt from the statement text, so the value can be set only after the
    // text that names :empresa has been added.
    query.ParamByName(QStringLiteral("empresa"))
        .SetAsFloat(companyFromText(sender.Params().Values(QStringLiteral("DEFAULT COMPANY"))));
    query.ExecSQL();
}

// The choice belongs to the session: when Database1 connects again, Database1AfterConnect goes
// back to the company in the DEFAULT COMPANY parameter.
void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    TQuery query;
    query.DatabaseName = QStringLiteral("Data_Base");
    query.SQL().Add(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;"));
    query.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigoEmpresa);
    query.ExecSQL();
}

// Appends the styles and then builds two sheets that refer to them by name, so a renamed style
// must be renamed in the role table too. It is meant to run once: a second call would append all
// styles again, while the sheets are replaced.
void TDataModule_Library::createStyles()
{
    struct Row
    {
        const char* name;
        QColor background;
        // Without a value, as in cxStyle7, the style sets no text colour of its own.
        std::optional<QColor> text;
        const char* font;
        int pixels;
        bool bold;
    };
    const QColor grey(Qt::gray), face(0xD4, 0xD0, 0xC8), navy(0x0A, 0x24, 0x6A),
        blue(0x3A, 0x6E, 0xA5);
    const QList<Row> rows = {
        {"cxStyle1", Qt::white, QColor(Qt::black), "Verdana", 11, false},
        {"cxStyle2", QColor(0xF1, 0xF0, 0xED), QColor(Qt::black), "Verdana", 11, false},
        {"cxStyle3", Qt::white, QColor(Qt::black), "Verdana", 11, false},
        {"cxStyle4", face, QColor(Qt::black), "Verdana", 11, false},
        {"cxStyle5", grey, face, "Verdana", 11, false},
        {"cxStyle6", blue, QColor(Qt::white), "Verdana", 11, false},
        {"cxStyle7", QColor(0xDE, 0xDE, 0xBC), std::nullopt, "Verdana", 11, false},
        {"cxStyle8", navy, QColor(Qt::white), "Verdana", 11, false},
        {"cxStyle9", face, QColor(Qt::black), "Verdana", 11, false},
        {"cxStyle10", Qt::white, navy, "Verdana", 11, false},
        {"cxStyle11", navy, QColor(Qt::white), "Verdana", 11, false},
        {"cxStyle12", face, QColor(Qt::black), "Tahoma", 13, false},
        {"cxStyle13", Qt::white, QColor(Qt::black), "Tahoma", 13, false},
        {"cxStyle14", face, QColor(Qt::black), nullptr, 0, false},
        {"cxStyle15", Qt::white, QColor(Qt::black), nullptr, 0, false},
        {"cxStyle16", face, QColor(Qt::black), "Tahoma", 13, false},
        {"cxStyle17", grey, face, "Tahoma", 13, false},
        {"cxStyle18", blue, QColor(Qt::white), "Tahoma", 13, true},
        {"cxStyle19", face, QColor(Qt::black), "Tahoma", 13, true},
        {"cxStyle20", navy, QColor(Qt::white), "Tahoma", 13, false},
        {"cxStyle21", face, QColor(Qt::black), "Tahoma", 13, true},
        {"cxStyle22", Qt::white, navy, "Tahoma", 13, false},
        {"cxStyle23", navy, QColor(Qt::white), "Tahoma", 13, false},
    };
    for (const Row& row : rows) {
        TcxStyle style{QString::fromLatin1(row.name), row.background, row.text, std::nullopt};
        // Rows with a null font name (cxStyle14 and cxStyle15) leave the style's font unset; their
        // pixel size of 0 is then never used.
        if (row.font) {
            QFont font(QString::fromLatin1(row.font));
            font.setPixelSize(row.pixels);
            font.setBold(row.bold);
            style.font = font;
        }
        Main_StyleRepository.Styles.append(style);
    }
    const QHash<GridStyleRole, QString> common = {
        {GridStyleRole::Content, QStringLiteral("cxStyle1")},
        {GridStyleRole::ContentEven, QStringLiteral("cxStyle2")},
        {GridStyleRole::ContentOdd, QStringLiteral("cxStyle3")},
        {GridStyleRole::Inactive, QStringLiteral("cxStyle8")},
        {GridStyleRole::Selection, QStringLiteral("cxStyle11")},
        {GridStyleRole::Footer, QStringLiteral("cxStyle4")},
        {GridStyleRole::Group, QStringLiteral("cxStyle5")},
        {GridStyleRole::GroupByBox, QStringLiteral("cxStyle6")},
        {GridStyleRole::Header, QStringLiteral("cxStyle7")},
        {GridStyleRole::Indicator, QStringLiteral("cxStyle9")},
        {GridStyleRole::Preview, QStringLiteral("cxStyle10")},
    };
    TcxStyleSheet plain{QStringLiteral("Default"), QStringLiteral("Windows Standard"), common};
    TcxStyleSheet banded{QStringLiteral("Default2"), QStringLiteral("Windows Standard"), common};
    // `banded` has its own copy of the common roles, so the band header added here does not appear
    // in `plain`.
    banded.styles.insert(GridStyleRole::BandHeader, QStringLiteral("cxStyle12"));
    Main_StyleRepository.StyleSheets = {plain, banded};
}

/*
 * Resolves a setting from the environment, then the settings file, then its default, and keeps
 * secrets apart in a NAME=value text file. Values are looked up again on each call, with no copy
 * held here. Storing a secret rereads all the lines, changes one and replaces the whole file. Role
 * passwords use the same file under names built from a database's identity or path, and a lookup
 * goes from the identity's entry to the path's and then to the shared one.
 */
#include "platform/core/Settings.h"

#include "platform/core/Exception.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/TStringList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>
#include <sys/stat.h>

namespace settings {

const Key kServerName{"SERVER NAME", "database/server_name", "VALMO_SERVER_NAME", ""};
const Key kUserName{"USER NAME", "database/user_name", "VALMO_USER_NAME", "DEMO"};
const Key kDefaultCompany{"DEFAULT COMPANY", "database/default_company", "VALMO_DEFAULT_COMPANY",
                          "1"};
const Key kRole{"ROLE", "database/role", "VALMO_ROLE", "VALMO_USER"};

static QString configDir()
{
    return QDir::homePath() + QStringLiteral("/.config/valmo");
}

QString SettingsFile()
{
    const QString fromEnv = qEnvironmentVariable("VALMO_SETTINGS");
    return fromEnv.isEmpty() ? configDir() + QStringLiteral("/valmo.ini") : fromEnv;
}

QString SecretsFile()
{
    const QString fromEnv = qEnvironmentVariable("VALMO_SECRETS");
    return fromEnv.isEmpty() ? configDir() + QStringLiteral("/secrets") : fromEnv;
}

QString DefaultDatabasePath()
{
    const QString fromEnv = qEnvironmentVariable("VALMO_DATABASE");
    return fromEnv.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/valmo/erp.db")
                             : fromEnv;
}

QString Value(const Key& key)
{
    const QString fromEnv = qEnvironmentVariable(key.envVar);
    // A variable that is set but empty counts as unset, so the file is still consulted.
    if (!fromEnv.isEmpty())
        return fromEnv;
    QSettings file(SettingsFile(), QSettings::IniFormat);
    // The default applies only when the key is absent from the file; a key stored with an empty
    // value gives the empty text.
    return file.value(QLatin1String(key.iniKey), QString::fromUtf8(key.defaultValue)).toString();
}

void SetValue(const Key& key, const QString& value)
{
    // The object lives for this one call: its destructor writes the pending change to the file.
    QSettings file(SettingsFile(), QSettings::IniFormat);
    file.setValue(QLatin1String(key.iniKey), value);
}

static TStringList readSecrets()
{
    const QString path = SecretsFile();
    struct stat info
    {
    };
    // A file that cannot be examined, normally because it does not exist yet, counts as an empty
    // list, which lets the first stored secret start from nothing.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Checked before the content is read. Any group or other bit is enough to refuse: 0600 passes,
    // 0640 and 0604 throw.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw Exception(
            QStringLiteral("The secrets file %1 is readable by others; restrict it with chmod 600")
                .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read the secrets file %1").arg(path));
    TStringList lines;
    lines.SetText(QString::fromUtf8(file.readAll()));
    return lines;
}

const SecretKey kPassword{"PASSWORD", "VALMO_PASSWORD"};

QString Secret(const SecretKey& key)
{
    // When the variable has a value the secrets file is not touched, so its mode is not checked
    // either.
    const QString fromEnv = qEnvironmentVariable(key.envVar);
    if (!fromEnv.isEmpty())
        return fromEnv;
    return readSecrets().Values(QLatin1String(key.name));
}

static void storeSecret(const QString& name, const QString& value);

void StoreSecret(const SecretKey& key, const QString& value)
{
    storeSecret(QLatin1String(key.name), value);
}

static void storeSecret(const QString& name, const QString& value)
{
    const QString path = SecretsFile();
    // The folder must exist first, because QSaveFile creates its temporary file beside the target.
    privatefiles::MakeFolder(QFileInfo(path).absolutePath());
    // Reading first keeps the other entries, and refuses a file open to others before anything is
    // written.
    TStringList lines = readSecrets();
    lines.SetValue(name, value);
    // The new content goes to a temporary file that commit() renames over the old one, so a
    // failure before that leaves the previous secrets in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write the secrets file %1").arg(path));
    // The mode is narrowed before the content is written, not after.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(lines.Text().toUtf8());
    // QSaveFile remembers a failed write and then makes commit() return false, so this test covers
    // the write above as well.
    if (!file.commit())
        throw Exception(QStringLiteral("Cannot write the secrets file %1").arg(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void CheckSecretsFile()
{
    (void)readSecrets();
}

// The secret's name for one database: its absolute path, percent-encoded so that no '=' or line
// break of a path can change the NAME=value lines of the file.
static QString roleSecretName(const QString& databasePath)
{
    // A server database is known by its URI (which never holds a password).
    if (databasePath.contains(QLatin1String("://")))
        return QStringLiteral("ROLE PASSWORD ") +
               QString::fromLatin1(QUrl::toPercentEncoding(databasePath, "/:@"));
    // For an existing file the canonical path resolves links, so different routes to one database
    // give one name. A missing file cannot be resolved and gets its cleaned absolute path. For
    // example, /data/x=1.db becomes "ROLE PASSWORD /data/x%3D1.db".
    const QFileInfo file(databasePath);
    const QString path =
        file.exists() ? file.canonicalFilePath() : QDir::cleanPath(file.absoluteFilePath());
    return QStringLiteral("ROLE PASSWORD ") +
           QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

QString RolePassword(const QString& databasePath)
{
    const QString fromEnv = qEnvironmentVariable("VALMO_ROLE_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const TStringList secrets = readSecrets();
    const QString own = secrets.Values(roleSecretName(databasePath));
    // A file written before each database had its own keeps one shared "ROLE PASSWORD".
    return own.isEmpty() ? secrets.Values(QStringLiteral("ROLE PASSWORD")) : own;
}

void StoreRolePassword(const QString& databasePath, const QString& password)
{
    storeSecret(roleSecretName(databasePath), password);
}

static QString identitySecretName(const QString& databaseId)
{
    // Trimming makes an identity padded with spaces find the same entry as the bare one.
    return QStringLiteral("ROLE PASSWORD DBID ") +
           QString::fromLatin1(QUrl::toPercentEncoding(databaseId.trimmed()));
}

QString IdentityRolePassword(const QString& databaseId, const QString& databasePath)
{
    // The override has to be tested here, or the database's own entry would win over it. When the
    // variable is set, control falls through to RolePassword, which returns it.
    if (qEnvironmentVariableIsEmpty("VALMO_ROLE_PASSWORD") && !databaseId.trimmed().isEmpty())
        if (const QString own = readSecrets().Values(identitySecretName(databaseId));
            !own.isEmpty())
            return own;
    return RolePassword(databasePath);
}

bool HasIdentityRolePassword(const QString& databaseId)
{
    // Looks at the file alone: VALMO_ROLE_PASSWORD does not make this true. A blank identity
    // answers false without reading the file.
    return !databaseId.trimmed().isEmpty() &&
           !readSecrets().Values(identitySecretName(databaseId)).isEmpty();
}

void StoreIdentityRolePassword(const QString& databaseId, const QString& password)
{
    // Blank identities would all map to the same entry name, so different databases would
    // overwrite each other's password.
    if (databaseId.trimmed().isEmpty())
        throw Exception(QStringLiteral("A role password is kept only for a database identity"));
    storeSecret(identitySecretName(databaseId), password);
}

} // namespace settings

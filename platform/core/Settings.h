#pragma once

#include <QString>
#include <QStringList>

// Connection settings of the module and of the host: NAME=VALUE parameters read from a settings
// file through QSettings, with environment overrides. Passwords never live there: they come from
// the environment or from a per-user secrets file that only its owner may read (mode 0600).
namespace settings {

struct Key
{
    const char* name;   // the connection parameter name, e.g. "SERVER NAME"
    const char* iniKey; // key in the settings file
    const char* envVar; // environment override
    const char* defaultValue;
};

// Typed table of the setting keys with their defaults.
extern const Key kServerName;
extern const Key kUserName;
extern const Key kDefaultCompany;
extern const Key kRole;

QString SettingsFile();        // $VALMO_SETTINGS or ~/.config/valmo/valmo.ini
QString SecretsFile();         // $VALMO_SECRETS or ~/.config/valmo/secrets
QString DefaultDatabasePath(); // $VALMO_DATABASE or ~/.local/share/valmo/erp.db

QString Value(const Key& key);
void SetValue(const Key& key, const QString& value);

// The secrets: typed keys, never names typed at call sites.
struct SecretKey
{
    const char* name;   // the line's name in the secrets file, e.g. "PASSWORD"
    const char* envVar; // environment override, e.g. VALMO_PASSWORD
};
extern const SecretKey kPassword; // the login's password

// A secret: the environment first, then the secrets file. A secrets file readable by others is
// refused with an exception that names the file, never its content.
QString Secret(const SecretKey& key);
// Writes a secret into the secrets file, creating it with mode 0600.
void StoreSecret(const SecretKey& key, const QString& value);
// Raises the secrets file's refusal (readable by others, unreadable) without reading a secret, so
// a caller can check it before it creates anything that needs a secret stored.
void CheckSecretsFile();

// The role password of one database file as entries written before databases had an identity
// keep it: "ROLE PASSWORD" followed by the file's absolute path, then the older shared "ROLE
// PASSWORD". VALMO_ROLE_PASSWORD overrides it for every database.
QString RolePassword(const QString& databasePath);
void StoreRolePassword(const QString& databasePath, const QString& password);

// The role password of one database keyed by the identity stored in it ("ROLE PASSWORD DBID "
// and the identity), so that a copy, a move or a restore of the file finds its own and two
// databases never share one; when there is none, the entries of RolePassword above.
QString IdentityRolePassword(const QString& databaseId, const QString& databasePath);
bool HasIdentityRolePassword(const QString& databaseId);
void StoreIdentityRolePassword(const QString& databaseId, const QString& password);

} // namespace settings

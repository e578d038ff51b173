#pragma once

#include <QString>

// Files and folders that only their owner reaches: the per-user folders of the host and the
// embedded database with its side files.
namespace privatefiles {

// Creates `path` and every missing folder above it with mode 0700, whatever the umask. An
// existing folder is left as it is. Raises Exception when a folder cannot be made.
void MakeFolder(const QString& path);

// Why the existing `file` may not be used as one of the user's private files: not a regular file
// (a link, a device), owned by another user, linked from elsewhere, or readable or writable by
// others. Empty when it is private (or does not exist).
QString ExposureOf(const QString& file);

// Why files in `folder` are not safe from other local users: another user owns it, or others
// may create files in it (so could plant a database's side files before the owner's program).
// Empty when only its owner can write to it.
QString FolderExposureOf(const QString& folder);

} // namespace privatefiles

/*
 * Makes folders that only their owner can enter, and reports in a ready-made sentence why an
 * existing file or folder is open to other accounts. Both checks only read metadata. They return
 * an empty text when they find nothing to report, and also when the path cannot be examined, so
 * only folder creation throws.
 */
#include "platform/core/PrivateFiles.h"

#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace privatefiles {

void MakeFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return;
    // Climbs to the nearest existing folder, then creates downwards on the way back: with only
    // /home/u present, /home/u/a/b makes a before b. EEXIST is accepted below because another
    // process may create the folder after the test above.
    MakeFolder(QFileInfo(clean).path());
    // mkdir's mode is only narrowed by the umask, never widened.
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Cannot create the folder %1: %2")
                            .arg(clean, QString::fromLocal8Bit(std::strerror(errno))));
}

QString ExposureOf(const QString& file)
{
    struct stat info
    {
    };
    // lstat examines a symbolic link itself, so a link is reported as not regular, whatever it
    // points to.
    if (::lstat(QFile::encodeName(file).constData(), &info) != 0)
        return {};
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("%1 is not a regular file").arg(file);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(file);
    if (info.st_nlink != 1)
        return QStringLiteral("%1 has other names (hard links)").arg(file);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 can be read or written by other users (mode %2)")
            .arg(file, QString::number(info.st_mode & 07777, 8));
    return {};
}

QString FolderExposureOf(const QString& folder)
{
    struct stat info
    {
    };
    // stat follows links, so the folder a link leads to is the one judged.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return {};
    // Root is accepted as owner because it can reach the user's files anyway.
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return QStringLiteral("the folder %1 belongs to another user").arg(folder);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("other users can create files in the folder %1 (mode %2)")
            .arg(folder, QString::number(info.st_mode & 07777, 8));
    return {};
}

} // namespace privatefiles

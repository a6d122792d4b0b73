#include "StoreSideFiles.h"

#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The byte of the index that every connection using it keeps read-locked while it lives.
constexpr off_t indexInUseByte = 128;

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Asked as this process is, with its effective user and capabilities: what SQLite's own open would meet.
bool mayWrite(const QString &path)
{
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// What the name of a copy of the log goes on with while the copy is made: words nobody names a file with,
// then six letters and digits that QTemporaryFile fills in for its X's.
constexpr QLatin1StringView copyInfix(".unfinished-repair-");

// SQLite's own test before it resets an index: whether any other process's connection holds the byte.
// An index that cannot be asked counts as in use.
bool indexInUse(const QString &index)
{
    const int file = ::open(QFile::encodeName(index).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0)
        return errno != ENOENT;
    struct flock lock {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = indexInUseByte;
    lock.l_len = 1;
    const bool inUse = fcntl(file, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
    ::close(file);
    return inUse;
}

// Puts a writable copy of the log in its place, with the store file's permissions, as SQLite would have made
// it; a log without transactions simply goes. The error, or empty.
QString replaceLog(const QString &log, QFileDevice::Permissions permissions)
{
    QFile source(log);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    if (source.size() <= StoreSideFiles::logHeaderSize)
        return source.remove() ? QString() : source.errorString();
    QTemporaryFile copy(log + copyInfix + QStringLiteral("XXXXXX"));
    if (!copy.open())
        return copy.errorString();
    while (!source.atEnd()) {
        const QByteArray piece = source.read(1024 * 1024);
        if (piece.isEmpty() || copy.write(piece) != piece.size())
            return piece.isEmpty() ? source.errorString() : copy.errorString();
    }
    if (!copy.flush() || fsync(copy.handle()) != 0 || !copy.setPermissions(permissions))
        return copy.errorString();
    // Over the old log in one step: the transactions it holds are never missing from the folder.
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(log).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    copy.setAutoRemove(false);
    return {};
}

} // namespace

namespace StoreSideFiles {

QString logPath(const QString &storePath)
{
    return storePath + QStringLiteral("-wal");
}

QString indexPath(const QString &storePath)
{
    return storePath + QStringLiteral("-shm");
}

bool hasLoggedTransactions(const QString &storePath)
{
    const QFileInfo log(logPath(storePath));
    return log.exists() && log.size() > logHeaderSize;
}

bool isIndexInUse(const QString &storePath)
{
    return indexInUse(indexPath(storePath));
}

QString removeRepairCopies(const QString &storePath)
{
    const QFileInfo log(logPath(storePath));
    const QDir folder = log.dir();
    const QString prefix = log.fileName() + copyInfix;
    const QRegularExpression copyName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) + QStringLiteral("[A-Za-z0-9]{6}")));
    QString failure;
    for (const QString &name : folder.entryList(
             { prefix + u'*' }, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = folder.filePath(name);
        if (!copyName.match(name).hasMatch())
            continue;
        // Whatever its mode and whatever it holds: only a repair names a file so. A link goes, not what it
        // points to.
        QFile copy(path);
        if (copy.remove())
            qCWarning(Log::app(), "Removed the copy of a journal that an interrupted repair left: %s",
                qUtf8Printable(nativePath(path)));
        else if (failure.isEmpty())
            failure = QStringLiteral("%1 can't be removed: %2").arg(nativePath(path), copy.errorString());
    }
    return failure;
}

QString release(const QString &storePath)
{
    // SQLite makes the log and its index beside the store file, and removes them: in a folder that may only
    // be read, no change could be saved.
    const QString folder = QFileInfo(storePath).absolutePath();
    if (!mayWrite(folder))
        return QStringLiteral("The folder %1 can't be written").arg(QDir::toNativeSeparators(folder));
    const QString leftCopy = removeRepairCopies(storePath);
    if (!leftCopy.isEmpty())
        qCWarning(Log::app(), "%s", qUtf8Printable(leftCopy));
    const QString log = logPath(storePath);
    const QString index = indexPath(storePath);
    const bool staleLog = QFileInfo::exists(log) && !mayWrite(log);
    const bool staleIndex = QFileInfo::exists(index) && !mayWrite(index);
    if (!staleLog && !staleIndex)
        return {};
    const QString stale = nativePath(staleLog ? log : index);
    // A connection of another program reads and writes them as they are: they are left to it.
    if (indexInUse(index))
        return QStringLiteral("%1 may only be read, and another program has the store open").arg(stale);
    if (staleLog) {
        const QString failure = replaceLog(log, QFile::permissions(storePath));
        if (!failure.isEmpty())
            return QStringLiteral("%1 may only be read and can't be replaced: %2")
                .arg(nativePath(log), failure);
        qCWarning(Log::app(), "Replaced a journal beside the data file that could only be read: %s",
            qUtf8Printable(nativePath(log)));
    }
    if (staleIndex) {
        QFile file(index);
        if (!file.remove())
            return QStringLiteral("%1 may only be read and can't be removed: %2")
                .arg(nativePath(index), file.errorString());
        qCWarning(Log::app(), "Removed an index beside the data file that could only be read: %s",
            qUtf8Printable(nativePath(index)));
    }
    return {};
}

} // namespace StoreSideFiles

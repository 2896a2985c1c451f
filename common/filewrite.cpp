#include "common/filewrite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace common {

namespace {
testing::WriteCall g_writeCall = nullptr;
} // namespace

void testing::setWriteCall(WriteCall call)
{
    g_writeCall = call;
}

#ifdef Q_OS_UNIX
namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of the bytes, through interruptions and short writes.
bool writeAll(int fd, const QByteArray &content, int &error)
{
    const char *at = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const long n = g_writeCall ? g_writeCall(fd, at, static_cast<unsigned long>(left))
                                   : long(::write(fd, at, static_cast<size_t>(left)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// The descriptor a path names when it is one of the program's own streams.
int ownStream(const QString &path)
{
    if (path == QLatin1String("/dev/stdout"))
        return STDOUT_FILENO;
    if (path == QLatin1String("/dev/stderr"))
        return STDERR_FILENO;
    static const QRegularExpression fdPath(QStringLiteral("^/(?:dev/fd|proc/self/fd)/(\\d+)$"));
    const QRegularExpressionMatch m = fdPath.match(path);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

Status writeStream(int fd, const QByteArray &content)
{
    int error = 0;
    if (!writeAll(fd, content, error))
        return Status::failure(systemError(error));
    return Status::success();
}

Status writeInPlace(const QString &path, const QByteArray &content)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(systemError(errno));
    const Status s = writeStream(fd, content);
    if (::close(fd) != 0 && s.ok())
        return Status::failure(systemError(errno));
    return s;
}

Status replaceRegularFile(const QString &target, const QByteArray &content)
{
    const QFileInfo info(target);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    QByteArray pattern = dir + '/' + '.' + QFile::encodeName(info.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return Status::failure(systemError(errno));
    int error = 0;
    // The new file takes the old one's permissions, or those a new file would get.
    struct stat old
    {
    };
    mode_t mode = 0;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = writeAll(fd, content, error);
    // Each step runs only while all before it went well; the first failure is reported.
    const auto step = [&](auto call) {
        if (ok && call() != 0) {
            error = errno;
            ok = false;
        }
    };
    step([&] { return ::fchmod(fd, mode); });
    step([&] { return ::fsync(fd); });
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    step([&] { return ::rename(pattern.constData(), QFile::encodeName(target).constData()); });
    if (!ok) {
        ::unlink(pattern.constData());
        return Status::failure(systemError(error));
    }
    // The new name is durable once its folder is.
    if (const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Status::success();
}

} // namespace

Status writeFileAtomically(const QString &path, const QByteArray &content)
{
    if (path.isEmpty())
        return Status::failure(QStringLiteral("no file name was given"));
    if (const int fd = ownStream(path); fd >= 0)
        return writeStream(fd, content);
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Status::failure(QStringLiteral("it is a folder"));
        if (!S_ISREG(st.st_mode))
            return writeInPlace(path, content);
    }
    // A symbolic link (also one that names a file yet to be made) is followed, so the
    // link stays and the file it names is replaced.
    QString target = path;
    for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops) {
        const QString next = QFileInfo(target).symLinkTarget();
        if (next.isEmpty())
            break;
        target = next;
    }
    return replaceRegularFile(target, content);
}

#else

Status writeFileAtomically(const QString &path, const QByteArray &content)
{
    if (QFileInfo(path).isDir())
        return Status::failure(QStringLiteral("it is a folder"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(file.errorString());
    // commit() may lose the error of the last buffered write: flush and check first.
    if (file.write(content) != content.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Status::failure(why);
    }
    if (!file.commit())
        return Status::failure(file.errorString());
    return Status::success();
}

#endif

} // namespace common

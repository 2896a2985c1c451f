#include "common/filewrite.h"

#include "common/filenames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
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
    const int fd = openName(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(systemError(errno));
    const Status s = writeStream(fd, content);
    if (::close(fd) != 0 && s.ok())
        return Status::failure(systemError(errno));
    return s;
}

// The temporary files being written, so that a signal that ends the program can remove
// them (removeTemporaryFiles()); a slot holds a path of malloc'd bytes or null.
constexpr int kTemporarySlots = 256;
std::atomic<char *> g_temporaryFiles[kTemporarySlots];
// Set by removeTemporaryFiles(): no temporary file is made after it.
std::atomic<bool> g_ending{false};
// Writes between the start of a temporary file's name and the file made and in its slot.
std::atomic<int> g_making{0};

// A temporary file's name, in a slot from before the file is made (mkostemp() fills in
// the name in place) until the object ends; in no slot when all are taken.
class TemporaryName
{
public:
    explicit TemporaryName(const QByteArray &pattern) : m_path(::strdup(pattern.constData()))
    {
        for (int i = 0; m_path && i < kTemporarySlots; ++i) {
            char *none = nullptr;
            if (g_temporaryFiles[i].compare_exchange_strong(none, m_path)) {
                m_slot = i;
                break;
            }
        }
    }
    ~TemporaryName()
    {
        if (m_slot >= 0)
            g_temporaryFiles[m_slot] = nullptr;
        std::free(m_path);
    }
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;

    char *path() const { return m_path; }

private:
    char *m_path;
    int m_slot = -1;
};

// The name of the temporary file beside `name` in `dir`: hidden, and within the file
// system's longest name however long `name` is.
QByteArray temporaryPattern(const QByteArray &dir, const QByteArray &name)
{
    const long longest = ::pathconf(dir.constData(), _PC_NAME_MAX);
    const qsizetype room = (longest > 0 ? qsizetype(longest) : 255) - qsizetype(sizeof ".XXXXXX");
    QByteArray stem = name.left(std::max<qsizetype>(room, 1));
    return dir + '/' + '.' + stem + ".XXXXXX";
}

// Where the program may not write, the kernel says so as it would to the shell: the file
// is opened for writing (never made, never emptied), through the links the kernel follows
// for this user (fs.protected_symlinks), and the file that was opened is the one to
// replace. A name that does not exist yet is made the same way, empty, and removed again
// should the write fail. The path of that file, or the failure.
struct OpenedTarget
{
    QByteArray path;
    struct stat st = {};
    bool made = false;
};

Result<OpenedTarget> openTarget(const QByteArray &native)
{
    OpenedTarget target;
    int fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        // A link that names a file yet to be made: made through the link.
        if (fd < 0 && errno == EEXIST)
            fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
        target.made = fd >= 0;
    }
    if (fd < 0)
        return Status::failure(systemError(errno));
    const auto fail = [&](int error) {
        ::close(fd);
        return Status::failure(systemError(error));
    };
    if (::fstat(fd, &target.st) != 0)
        return fail(errno);
    char resolved[PATH_MAX + 1];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(self.constData(), resolved, PATH_MAX);
    if (n > 0) {
        target.path = QByteArray(resolved, qsizetype(n));
    } else {
        // Without /proc the path is taken as given when it is no link.
        struct stat named = {};
        if (::lstat(native.constData(), &named) != 0 || S_ISLNK(named.st_mode))
            return fail(n < 0 ? errno : ENOENT);
        target.path = native;
    }
    ::close(fd);
    return target;
}

Status replaceRegularFile(const OpenedTarget &target, const QByteArray &content)
{
    const qsizetype slash = target.path.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? target.path.left(slash) : QByteArray("/");
    const TemporaryName temporary(temporaryPattern(dir, target.path.mid(slash + 1)));
    char *const pattern = temporary.path();
    if (!pattern)
        return Status::failure(systemError(ENOMEM));
    // Made while the program is not ending, or removed at once (see removeTemporaryFiles()).
    ++g_making;
    int fd = g_ending ? -1 : ::mkostemp(pattern, O_CLOEXEC);
    const int madeError = g_ending ? EINTR : errno;
    if (fd >= 0 && g_ending) {
        ::close(fd);
        ::unlink(pattern);
        fd = -1;
    }
    --g_making;
    if (fd < 0)
        return Status::failure(systemError(madeError));
    int error = 0;
    // The new file keeps the old one's owner and permissions; a new one gets those a new
    // file would get.
    mode_t mode = target.st.st_mode & 07777;
    if (target.made) {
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
    // An owner that cannot be kept fails the write; a group the user is no member of is
    // left as it comes.
    bool ownerKept = true;
    if (ok && !target.made &&
        (target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid()) &&
        ::fchown(fd, target.st.st_uid, target.st.st_gid) != 0 && target.st.st_uid != ::geteuid()) {
        error = errno;
        ok = false;
        ownerKept = false;
    }
    step([&] { return ::fchmod(fd, mode); });
    step([&] { return ::fsync(fd); });
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    step([&] { return ::rename(pattern, target.path.constData()); });
    if (!ok) {
        ::unlink(pattern);
        if (!ownerKept)
            return Status::failure(
                QStringLiteral("it belongs to another user, whose file it would stop being (%1)")
                    .arg(systemError(error)));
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

void removeTemporaryFiles()
{
    // No new temporary file from now on; those being made are waited for a moment (the
    // signal may have come to the very thread that makes one).
    g_ending = true;
    for (int spins = 0; g_making > 0 && spins < 100'000; ++spins)
        ::sched_yield();
    for (std::atomic<char *> &slot : g_temporaryFiles) {
        if (const char *path = slot.load())
            ::unlink(path);
    }
}

Status writeFileAtomically(const QString &path, const QByteArray &content)
{
    if (path.isEmpty())
        return Status::failure(QStringLiteral("no file name was given"));
    if (const int fd = ownStream(path); fd >= 0)
        return writeStream(fd, content);
    struct stat st
    {
    };
    const QByteArray native = bytesOfName(path);
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Status::failure(QStringLiteral("it is a folder"));
        if (!S_ISREG(st.st_mode))
            return writeInPlace(path, content);
    }
    const Result<OpenedTarget> target = openTarget(native);
    if (!target.ok())
        return target.status();
    const Status written = replaceRegularFile(target.value(), content);
    if (!written.ok() && target.value().made)
        ::unlink(target.value().path.constData());
    return written;
}

#else

void removeTemporaryFiles() {}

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

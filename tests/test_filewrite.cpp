// The file writer: whatever fails, the old file stays as it was and nothing is left
// behind; devices, FIFOs and standard streams are written as streams.
#include "common/filewrite.h"
#include "qtprint.h"
#include "smallfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The names in a folder, hidden ones included: a temporary file left behind shows here.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The system's write, failing as a full disk does after the first 100 bytes.
long fullAfter100(int fd, const void *data, unsigned long size)
{
    static thread_local long written = 0;
    if (written >= 100) {
        written = 0;
        errno = ENOSPC;
        return -1;
    }
    const long n = long(::write(fd, data, std::min(size, 100ul)));
    written += n;
    return n;
}

struct SeamGuard
{
    explicit SeamGuard(common::testing::WriteCall call) { common::testing::setWriteCall(call); }
    ~SeamGuard() { common::testing::setWriteCall(nullptr); }
};
// Fills the folder's file system to the last byte, or to `room` bytes before it.
void fillUp(const QString &folder, qint64 room)
{
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
    if (room > 0) {
        ASSERT_TRUE(filler.resize(filler.size() - room));
    }
}

} // namespace

TEST(FileWrite, ReplacesTheWholeFileAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    writeFile(path, QByteArray(5000, 'o'));
    ::chmod(QFile::encodeName(path).constData(), 0640);
    ASSERT_TRUE(common::writeFileAtomically(path, "new").ok());
    EXPECT_EQ(readAll(path), QByteArray("new"));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ReadUser | QFile::WriteUser |
                                                          QFile::ReadGroup);
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("out.txt")});
}

TEST(FileWrite, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
    const QByteArray old(3970, 'k');
    // A text that fits the write buffer and one that does not, on a disk with no room
    // at all and on one with room for a part of the text.
    struct Case
    {
        qsizetype size;
        qint64 room;
    };
    for (const Case c : {Case{3970, 0}, Case{11776, 0}, Case{11776, 4096}}) {
        const qsizetype size = c.size;
        SCOPED_TRACE(size);
        SmallFileSystem small(16);
        QTemporaryDir fallback;
        const QString folder = small.ok() ? small.path() : fallback.path();
        const QString path = folder + QStringLiteral("/keep.txt");
        writeFile(path, old);
        // Without a small file system the seam fails every write after 100 bytes.
        std::optional<SeamGuard> seam;
        if (small.ok())
            fillUp(folder, c.room);
        else
            seam.emplace(&fullAfter100);
        const QStringList before = namesIn(folder);
        const common::Status s = common::writeFileAtomically(path, QByteArray(size, 'n'));
        ASSERT_FALSE(s.ok()) << size;
        EXPECT_TRUE(s.error().contains(QLatin1String("space"))) << s.error().toStdString();
        EXPECT_EQ(readAll(path), old) << size;
        EXPECT_EQ(namesIn(folder), before) << size;
    }
}

TEST(FileWrite, AFolderIsRefusedAndStaysAsItWas)
{
    QTemporaryDir dir;
    const common::Status s = common::writeFileAtomically(dir.path(), "x");
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST(FileWrite, ASymbolicLinkStaysALinkToTheNewContent)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    writeFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(common::writeFileAtomically(link, "new").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("new"));
}

TEST(FileWrite, ADeviceIsWrittenAsAStreamAndStaysADevice)
{
    ASSERT_TRUE(common::writeFileAtomically(QStringLiteral("/dev/null"), "gone").ok());
    struct stat st
    {
    };
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // A device that is full reports it.
    const common::Status full = common::writeFileAtomically(QStringLiteral("/dev/full"), "x");
    EXPECT_FALSE(full.ok());
}

TEST(FileWrite, AFifoGetsTheBytesAndStaysAFifo)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray got;
    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
        char buffer[256];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            got.append(buffer, n);
        if (fd >= 0)
            ::close(fd);
    });
    const common::Status s = common::writeFileAtomically(fifo, "through the pipe");
    reader.join();
    EXPECT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(got, QByteArray("through the pipe"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

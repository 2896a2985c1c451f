// File names of any bytes through a QString and back.
#include "common/filenames.h"

#include "bytenames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One byte string with the QString it must decode to and the bytes a message prints for it. The
// loop in the test below takes every row there and back.
struct NameCase
{
    const char *what;
    QByteArray bytes;
    QString name;       // what the name reads as
    QByteArray message; // how a message shows it
};

// A byte that is not part of a valid UTF-8 character is kept as the lone low surrogate 0xDC00 +
// byte, so 0xe9 becomes U+DCE9. Valid UTF-16 has no low surrogate without a high one before it, so
// the escape cannot be taken for a character.
QString escaped(std::initializer_list<int> bytes)
{
    QString s;
    for (const int b : bytes)
        s += QChar(char16_t(0xDC00 + b));
    return s;
}

TEST(FileNames, EveryByteStringComesBackAsItWas)
{
    const NameCase cases[] = {
        {"ASCII", "plain.bmp", QStringLiteral("plain.bmp"), "plain.bmp"},
        {"UTF-8", "caf\xc3\xa9", QStringLiteral("caf\u00e9"), "caf\xc3\xa9"},
        {"Latin-1", "caf\xe9", QStringLiteral("caf") + escaped({0xe9}), "caf\\xE9"},
        {"a lone 0xff", "\xff", escaped({0xff}), "\\xFF"},
        {"a sequence cut short", "a\xe2\x82", QStringLiteral("a") + escaped({0xe2, 0x82}),
         "a\\xE2\\x82"},
        {"an overlong slash", "\xc0\xaf", escaped({0xc0, 0xaf}), "\\xC0\\xAF"},
        // The bytes of a surrogate are no character: each is kept as itself, also the
        // one that looks like the escape of 0x80.
        {"an encoded surrogate", "\xed\xb2\x80", escaped({0xed, 0xb2, 0x80}), "\\xED\\xB2\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", escaped({0xf4, 0x90, 0x80, 0x80}),
         "\\xF4\\x90\\x80\\x80"},
        // U+10080 is written in UTF-16 with the low surrogate U+DC80: a character, no byte.
        {"a character of four bytes", "\xf0\x90\x82\x80\x80",
         QString::fromUcs4(U"\U00010080") + escaped({0x80}), "\xf0\x90\x82\x80\\x80"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = common::nameFromBytes(c.bytes);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(common::bytesOfName(name), c.bytes);
        // Valid characters go through as UTF-8, while an escaped byte is spelled out as a
        // backslash, an x and two upper-case hex digits.
        EXPECT_EQ(common::messageBytes(name), c.message);
    }
    // All 256 values of a byte after a letter, and of two bytes: every one comes back.
    for (int a = 1; a < 256; ++a) {
        // Some pairs form one character (0xc3 0xa9), others an escape and a letter (0xe9 0x41).
        // With b at 0 the name ends in a NUL, which the QByteArray counts and compares like any
        // other byte.
        for (int b = 0; b < 256; ++b) {
            QByteArray bytes("x");
            bytes += char(a);
            bytes += char(b);
            ASSERT_EQ(common::bytesOfName(common::nameFromBytes(bytes)), bytes) << a << ' ' << b;
        }
    }
}

TEST(FileNames, ATextArgumentGetsReplacementCharacters)
{
    // The lone 0xe9 turns into U+FFFD, but the valid pair 0xc3 0xa9 stays one letter.
    EXPECT_EQ(common::textOfArgument(common::nameFromBytes("caf\xe9 \xc3\xa9")),
              QStringLiteral("caf\uFFFD \u00e9"));
}

TEST(FileNames, FilesAndFoldersAreMadeAndOpenedByTheirBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const QString folder = common::nameFromBytes(root + "/d\xe9/\xff/x");
    ASSERT_TRUE(common::makeFolders(folder).ok());
    struct stat st = {};
    // Asks the system with the raw bytes, so an error made alike in both conversions of the
    // helpers would still show.
    ASSERT_EQ(::stat((root + "/d\xe9/\xff/x").constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(common::kindOfName(folder), common::NameKind::Folder);
    EXPECT_TRUE(common::makeFolders(folder).ok()); // there already

    const QString file = folder + QStringLiteral("/caf") + escaped({0xe9});
    // O_EXCL fails on an existing name, so a valid descriptor proves that the file was created
    // here.
    const int fd = common::openName(file, O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "bytes", 5), 5);
    ::close(fd);
    EXPECT_EQ(common::kindOfName(file), common::NameKind::RegularFile);
    QFile read;
    ASSERT_TRUE(common::openForReading(read, file).ok());
    EXPECT_EQ(read.readAll(), QByteArray("bytes"));
    // A file where a folder is asked for.
    const common::Status blocked = common::makeFolders(file + QStringLiteral("/below"));
    // A regular file stands where the path needs a folder, so nothing can be made below it.
    EXPECT_FALSE(blocked.ok());
    QFile missing;
    const common::Status gone = common::openForReading(missing, file + u'2');
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error(), QStringLiteral("No such file or directory"));
    EXPECT_EQ(common::kindOfName(file + u'2'), common::NameKind::Missing);
    emptyFolder(root);
}

TEST(FileNames, ALocalUrlNamesTheBytesItEncodes)
{
    // %E9 alone decodes to a byte that is no valid UTF-8, and %C3%A9 to the two bytes of one
    // letter; both must arrive unchanged.
    EXPECT_EQ(common::bytesOfName(
                  common::localFileOf(QUrl(QStringLiteral("file:///tmp/caf%E9%20x%C3%A9.png")))),
              QByteArray("/tmp/caf\xe9 x\xc3\xa9.png"));
    EXPECT_EQ(common::localFileOf(QUrl::fromLocalFile(QStringLiteral("/tmp/a b\u00e9"))),
              QStringLiteral("/tmp/a b\u00e9"));
    EXPECT_EQ(common::localFileOf(QUrl(QStringLiteral("https://example.org/x.png"))), QString());
}

TEST(FileNames, AnAbsoluteNameKeepsTheWorkingFolderBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray here = QFile::encodeName(dir.path()) + "/w\xe9";
    ASSERT_EQ(::mkdir(here.constData(), 0755), 0);
    char before[4096];
    // The working folder belongs to the whole process, so it is saved here and restored before the
    // result is checked; a failed check then cannot leave later tests in a folder about to be
    // removed.
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(here.constData()), 0);
    // No folder "a" exists, so the ".." has to be resolved in the text of the name.
    const QString absolute = common::absoluteName(QStringLiteral("./a/../b"));
    ASSERT_EQ(::chdir(before), 0);
    EXPECT_EQ(common::bytesOfName(absolute), here + "/b");
    emptyFolder(QFile::encodeName(dir.path()));
    EXPECT_EQ(common::absoluteName(QStringLiteral("/x//y/")), QStringLiteral("/x/y"));
}

} // namespace

// tavrel-convert with file names that are any bytes, as the shell passes them: Latin-1,
// a lone 0xff, UTF-8 with accents, names at the file system's longest. Each picture is
// read, each output written under exactly the bytes asked for, checked by a listing of
// the folder's bytes (readdir), not through the toolkit, which reads names as UTF-8.
#include "bmpbuilder.h"
#include "bytenames.h"
#include "clirun.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

bool writeAllTo(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

QList<QByteArray> sorted(QList<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::string shown(const QByteArray &bytes)
{
    return bytes.toPercentEncoding("/.-_ ").toStdString();
}

// An LCD-sized one-bit bitmap (read as Load reads it) and a PNG larger than the first
// bytes the program reads itself, which the decoder opens again by its name.
QByteArray lcdBitmap()
{
    BmpBuilder b;
    b.width = 240;
    b.height = 64;
    b.bit = [](int x, int y) { return (x * 5 + y * 3) % 7 < 3; };
    return b.build();
}

QByteArray largePng()
{
    QImage image(256, 256, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct NameCase
{
    const char *what;
    QByteArray stem; // the picture is stem + ".bmp" or ".png", its text stem + ".txt"
};

QList<NameCase> nameCases()
{
    return {
        {"Latin-1", "caf\xe9"},
        {"a lone 0xff", "\xff"},
        {"UTF-8 with accents", "cr\xc3\xa8me br\xc3\xbbl\xc3\xa9\x65"},
        // Bytes that look like the escapes a decoder might use: an encoded surrogate,
        // an overlong slash, a character beyond the first plane next to a stray byte.
        {"an encoded surrogate", "\xed\xb2\x80-\xc0\xaf"},
        {"a character of four bytes", "\xf0\x90\x82\x80\x80"},
        {"255 bytes", QByteArray(251, 'n')},
        {"255 bytes of Latin-1", QByteArray(251, '\xe9')},
        {"255 bytes of UTF-8", QByteArray(1, 'x') + QByteArray("\xc3\xa9").repeated(125)},
    };
}

class CliNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_work = QFile::encodeName(m_dir.path()) + "/work";
        ASSERT_EQ(::mkdir(m_work.constData(), 0755), 0);
        ASSERT_TRUE(writeAllTo(m_work + "/ref.bmp", lcdBitmap()));
        ASSERT_TRUE(writeAllTo(m_work + "/ref.png", largePng()));
        for (const char *ext : {".bmp", ".png"}) {
            const CliRun ref = runCliWithBytes(m_work, {"ref" + QByteArray(ext)});
            ASSERT_EQ(ref.exitCode, 0) << ref.err.toStdString();
            ASSERT_FALSE(ref.out.isEmpty());
            m_reference[QByteArray(ext)] = ref.out;
        }
    }

    void TearDown() override { emptyFolder(QFile::encodeName(m_dir.path())); }

    QTemporaryDir m_dir;
    QByteArray m_work;
    QHash<QByteArray, QByteArray> m_reference; // the text of each kind, by its extension
};

TEST_F(CliNames, PicturesAndTextsKeepTheirNamesByteForByte)
{
    for (const NameCase &c : nameCases()) {
        SCOPED_TRACE(c.what);
        for (const char *extension : {".bmp", ".png"}) {
            const QByteArray ext(extension);
            SCOPED_TRACE(extension);
            const QByteArray picture = c.stem + ext;
            ASSERT_TRUE(writeAllTo(m_work + '/' + picture, bytesOfFile(m_work + "/ref" + ext)));

            // One picture to standard output.
            const CliRun single = runCliWithBytes(m_work, {picture});
            EXPECT_EQ(single.exitCode, 0) << single.err.toStdString();
            EXPECT_EQ(single.out, m_reference[ext]);

            // One picture to the file -o names.
            const QByteArray text = c.stem + ".txt";
            const CliRun toFile = runCliWithBytes(m_work, {picture, "-o", text});
            EXPECT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
            EXPECT_TRUE(namesInFolder(m_work).contains(text)) << shown(text);
            EXPECT_EQ(bytesOfFile(m_work + '/' + text), m_reference[ext]);

            // A batch into a folder of such a name: every text under its picture's name.
            const QByteArray folder = "out\xe9/" + c.stem.left(200);
            const CliRun batch =
                runCliWithBytes(m_work, {picture, "ref" + ext, "-o", folder, "-j", "2"});
            EXPECT_EQ(batch.exitCode, 0) << batch.err.toStdString();
            EXPECT_EQ(namesInFolder(m_work + '/' + folder), sorted({text, "ref.txt"}))
                << shown(folder);
            EXPECT_EQ(bytesOfFile(m_work + '/' + folder + '/' + text), m_reference[ext]);

            for (const QByteArray &made : {picture, text})
                ::unlink((m_work + '/' + made).constData());
            ::unlink((m_work + '/' + folder + '/' + text).constData());
            ::unlink((m_work + '/' + folder + "/ref.txt").constData());
            ::rmdir((m_work + '/' + folder).constData());
        }
        // Nothing but the references is left: no name was written changed.
        EXPECT_EQ(namesInFolder(m_work), (QList<QByteArray>{"out\xe9", "ref.bmp", "ref.png"}));
        ::rmdir((m_work + "/out\xe9").constData());
    }
}

TEST_F(CliNames, MessagesShowTheBytesOfANameReadably)
{
    const CliRun missing = runCliWithBytes(m_work, {"caf\xe9-gone.bmp"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              QStringLiteral("tavrel-convert: caf\\xE9-gone.bmp: No such file or directory\n"));

    ASSERT_TRUE(writeAllTo(m_work + "/\xff.bmp", lcdBitmap()));
    const CliRun same = runCliWithBytes(m_work, {"\xff.bmp", "-o", "./\xff.bmp"});
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_NE(same.err.indexOf(QLatin1String("./\\xFF.bmp is one of the pictures")), -1)
        << same.err.toStdString();
    EXPECT_EQ(bytesOfFile(m_work + "/\xff.bmp"), lcdBitmap());
}

TEST_F(CliNames, AFontFileOfAnyNameIsRead)
{
    const QByteArray font = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
    const QByteArray data = bytesOfFile(font);
    if (data.isEmpty())
        GTEST_SKIP() << "no Terminus font file (fonts-terminus-otb)";
    ASSERT_TRUE(writeAllTo(m_work + "/term\xe9.otb", data));
    const QList<QByteArray> table = {"--font-size", "14", "--chars", "65-70"};
    const CliRun byPath = runCliWithBytes(m_work, QList<QByteArray>{"--font", font} + table);
    ASSERT_EQ(byPath.exitCode, 0) << byPath.err.toStdString();
    const CliRun byName = runCliWithBytes(m_work, QList<QByteArray>{"--font", "./term\xe9.otb"} +
                                                      table + QList<QByteArray>{"-o", "t\xe9.h"});
    EXPECT_EQ(byName.exitCode, 0) << byName.err.toStdString();
    EXPECT_EQ(bytesOfFile(m_work + "/t\xe9.h"), byPath.out);
    // The table is never written over its font, whatever its name.
    const CliRun over =
        runCliWithBytes(m_work, QList<QByteArray>{"--font", "term\xe9.otb"} + table +
                                    QList<QByteArray>{"-o", "term\xe9.otb"});
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_NE(over.err.indexOf(QLatin1String("term\\xE9.otb is the font file")), -1)
        << over.err.toStdString();
    EXPECT_EQ(bytesOfFile(m_work + "/term\xe9.otb"), data);
}

} // namespace

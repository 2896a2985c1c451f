// Any size and both bit orders of tavrel-convert's source text, against the tests' own
// reading of the pixels; the XBM read back by Qt's XBM reader; the C and Arduino texts
// compiled and linked by gcc from two files that include them twice each.
#include "bmpbuilder.h"
#include "clirun.h"
#include "qtprint.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A pattern with no symmetry that a swapped axis, bit or byte order could hide, black
// up to the last column and row so that the padding bits sit beside set ones.
bool black(int x, int y, int w, int h)
{
    return ((x * 7 + y * 13) % 11) < 5 || x == y || x == w - 1 || y == h - 1;
}

QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, black(x, y, w, h) ? 0xFF000000 : 0xFFFFFFFF);
    return image;
}

// The bytes as the layout is defined, from the pixels: horizontal rows of whole bytes,
// the left pixel in bit 7 (bit 0 swapped); vertical pages of 8 rows, the top pixel in
// bit 0 (bit 7 swapped); bits beyond the picture 0.
QList<int> expectedBytes(int w, int h, bool horizontal, bool swap)
{
    QList<int> bytes;
    if (horizontal) {
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < (w + 7) / 8; ++c) {
                int v = 0;
                for (int k = 0; k < 8 && 8 * c + k < w; ++k)
                    if (black(8 * c + k, y, w, h))
                        v |= swap ? 1 << k : 0x80 >> k;
                bytes << v;
            }
    } else {
        for (int p = 0; p < (h + 7) / 8; ++p)
            for (int x = 0; x < w; ++x) {
                int v = 0;
                for (int b = 0; b < 8 && 8 * p + b < h; ++b)
                    if (black(x, 8 * p + b, w, h))
                        v |= swap ? 0x80 >> b : 1 << b;
                bytes << v;
            }
    }
    return bytes;
}

QList<int> hexBytes(const QString &digits)
{
    QList<int> bytes;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        bytes << digits.mid(i, 2).toInt(nullptr, 16);
    return bytes;
}

struct Layout
{
    int w, h;
    bool horizontal, swap, asBmp; // asBmp: the one-bit BMP that Load reads raw
};

class LayoutTest : public ::testing::TestWithParam<Layout>
{
protected:
    QTemporaryDir dir;
};

TEST_P(LayoutTest, TheBytesAreThePixelsInTheLayoutAsked)
{
    const Layout l = GetParam();
    QString path;
    if (l.asBmp) {
        BmpBuilder b;
        b.width = l.w;
        b.height = l.h;
        b.bit = [&l](int x, int y) { return !black(x, y, l.w, l.h); };
        path = writeTestFile(dir.path(), QStringLiteral("p.bmp"), b.build());
    } else {
        path = dir.filePath(QStringLiteral("p.png"));
        ASSERT_TRUE(pattern(l.w, l.h).save(path));
    }
    QStringList args{"-s",       QStringLiteral("%1x%2").arg(l.w).arg(l.h),
                     "-m",       l.horizontal ? "horizontal" : "vertical",
                     "--preset", "hex"};
    if (l.swap)
        args << "--swap-bits";
    const CliRun r = runCli(args + QStringList{path});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(hexBytes(r.text()), expectedBytes(l.w, l.h, l.horizontal, l.swap));
}

std::vector<Layout> layouts()
{
    std::vector<Layout> all;
    // Two sizes that need padding both ways, and two of the PIC's seven sizes.
    for (auto [w, h] : {std::pair{84, 48}, {100, 30}, {128, 64}, {240, 64}})
        for (bool horizontal : {true, false})
            for (bool swap : {false, true})
                for (bool asBmp : {false, true})
                    all.push_back({w, h, horizontal, swap, asBmp});
    return all;
}

INSTANTIATE_TEST_SUITE_P(SizesMatricesOrders, LayoutTest, ::testing::ValuesIn(layouts()),
                         [](const ::testing::TestParamInfo<Layout> &testInfo) {
                             const Layout &l = testInfo.param;
                             return std::to_string(l.w) + "x" + std::to_string(l.h) +
                                    (l.horizontal ? "_horizontal" : "_vertical") +
                                    (l.swap ? "_swapped" : "") + (l.asBmp ? "_bmp" : "_png");
                         });

TEST(LayoutSizes, TheSmallestAndTheLargestSizes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(pattern(3, 3).save(path));
    const CliRun one = runCli({"-s", "1x1", "-m", "vertical", "--threshold", "128", path});
    ASSERT_EQ(one.exitCode, 0) << one.describe();
    EXPECT_EQ(one.text(), QStringLiteral("01")); // the top left pixel is black
    const CliRun large = runCli({"-s", "1024x1024", "-m", "vertical", path});
    ASSERT_EQ(large.exitCode, 0) << large.describe();
    EXPECT_EQ(large.text().size(), 1024 * 128 * 2);
}

TEST(LayoutPresets, TheXbmReadsBackInQtsXbmReaderAsThePicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Logo 2.png"));
    ASSERT_TRUE(pattern(100, 30).save(path));
    // Twelve bytes a line by default, as X11 writes them; Qt reads lines of 300 characters
    // at most.
    for (const QStringList &perLine : {QStringList(), QStringList{"--per-line", "8"}}) {
        const CliRun r =
            runCli(QStringList{"-s", "100x30", "--preset", "xbm"} + perLine + QStringList{path});
        ASSERT_EQ(r.exitCode, 0) << r.describe();
        EXPECT_TRUE(r.text().startsWith(QLatin1String("#define Logo_2_width 100\n"
                                                      "#define Logo_2_height 30\n"
                                                      "static unsigned char Logo_2_bits[] = {")))
            << r.text().left(120).toStdString();
        QImage read;
        ASSERT_TRUE(read.loadFromData(r.out, "XBM"));
        ASSERT_EQ(read.size(), QSize(100, 30));
        const QImage rgb = read.convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                differing += (qGray(rgb.pixel(x, y)) < 128) != black(x, y, 100, 30);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(r.text().count(u'\n'),
                  4 + (13 * 30 + (perLine.isEmpty() ? 11 : 7)) / (perLine.isEmpty() ? 12 : 8));
    }
}

// gcc builds and runs a program of two files; the output of the program, or why not.
QString compiledOutput(const QString &dir, const QStringList &sources)
{
    QProcess gcc;
    gcc.setWorkingDirectory(dir);
    gcc.start(QStringLiteral("gcc"),
              QStringList{"-std=c99", "-Wall", "-Wextra", "-Werror", "-DPROGMEM=", "-o", "prog"} +
                  sources);
    if (!gcc.waitForFinished(60000) || gcc.exitCode() != 0)
        return QStringLiteral("gcc: ") + QString::fromUtf8(gcc.readAllStandardError());
    QProcess prog;
    prog.start(QDir(dir).filePath(QStringLiteral("prog")), QStringList());
    prog.waitForFinished(10000);
    return QString::fromUtf8(prog.readAllStandardOutput());
}

TEST(LayoutPresets, CAndArduinoHeadersCompileIncludedTwiceFromTwoFiles)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(pattern(84, 48).save(png));
    // The picture from standard input is named "image", which the C library leaves free.
    QFile input(png);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    const QByteArray pngBytes = input.readAll();
    QProcess process;
    QElapsedTimer since;
    since.start();
    startCli(process, {"-s", "84x48", "--preset", "arduino", "--per-line", "11", "-o",
                       dir.filePath(QStringLiteral("image.h")), "-"});
    process.write(pngBytes);
    process.closeWriteChannel();
    const CliRun arduino = finishCli(process, since);
    ASSERT_EQ(arduino.exitCode, 0) << arduino.describe();
    const CliRun c = runCli({"-s", "100x30", "-m", "vertical", "--preset", "c", "-o",
                             dir.filePath(QStringLiteral("logo.h")), png});
    ASSERT_EQ(c.exitCode, 0) << c.describe();
    const CliRun font =
        runCli({"--font", "DejaVu Sans", "--font-size", "10", "--chars", "48-57", "--table-name",
                "digits", "-o", dir.filePath(QStringLiteral("digits.h"))});
    ASSERT_EQ(font.exitCode, 0) << font.describe();

    const auto write = [&dir](const char *name, const QByteArray &text) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QByteArray includes =
        "#include \"image.h\"\n#include \"logo.h\"\n#include \"digits.h\"\n"
        "#include \"image.h\"\n#include \"logo.h\"\n#include \"digits.h\"\n";
    write("other.c", includes + "int other(void) { return image[11] + logo[1] + digits[0]; }\n");
    write("main.c", "#include <stdio.h>\n" + includes +
                        "int other(void);\n"
                        "int main(void) {\n"
                        "    printf(\"%d %d %d %d %d %d %d\\n\", IMAGE_WIDTH, IMAGE_HEIGHT,\n"
                        "           (int)sizeof image, LOGO_WIDTH, LOGO_HEIGHT, (int)sizeof logo,\n"
                        "           other() == image[11] + logo[1] + digits[0]);\n"
                        "    return 0;\n"
                        "}\n");
    // 84 x 48: 11 bytes a row; 100 x 30 vertical: 4 pages of 100.
    EXPECT_EQ(compiledOutput(dir.path(), {"main.c", "other.c"}),
              QStringLiteral("84 48 528 100 30 400 1\n"));
    // The second row's first byte, as the layout has it.
    EXPECT_TRUE(arduino.out.isEmpty());
    QFile image(dir.filePath(QStringLiteral("image.h")));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(image.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("\nstatic const uint8_t image[] PROGMEM = {\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("\n    0x%1,")
                          .arg(expectedBytes(84, 48, true, false)[11], 2, 16, QChar(u'0'))));
}

} // namespace

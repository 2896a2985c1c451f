// tavrel-convert against hostile and careless input: pictures built to read other files,
// to take gigabytes or minutes, or to pass for whole while cut short; a full disk and an
// output that is an input; the command line's edges. Each run is bounded in time, and
// the hostile pictures in memory, and no file is opened but the picture.
#include "bmpbuilder.h"
#include "clirun.h"
#include "encodedpicture.h"
#include "qtprint.h"
#include "smallfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// ---- running the program with bounds ----

struct BoundedRun
{
    bool finished = false;
    int exitCode = -1; // -1 when a signal ended it
    int signal = 0;
    double seconds = 0;
    long maxRssKb = 0;
    QByteArray out;
    QString err;

    QStringList errLines() const { return programErrLines(err); }
    std::string describe() const
    {
        return "exit " + std::to_string(exitCode) + ", signal " + std::to_string(signal) +
               ", stderr: " + err.toStdString();
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the program in `dir` with standard input from /dev/null, an address-space limit
// when `addressSpace` > 0, and kills it after `limit`. The resident peak is the child's
// own (wait4). `sanitizerOptions` are added to the address sanitizer's.
BoundedRun runBounded(const QString &program, const QStringList &args, const QString &dir,
                      std::chrono::milliseconds limit, rlim_t addressSpace = 0, bool traced = false,
                      const char *sanitizerOptions = nullptr)
{
    BoundedRun r;
    const QString outPath = QDir(dir).filePath(QStringLiteral(".run-out"));
    const QString errPath = QDir(dir).filePath(QStringLiteral(".run-err"));
    std::vector<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString &a : args)
        argBytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray dirBytes = QFile::encodeName(dir);
    const QByteArray inBytes("/dev/null");
    const QByteArray outBytes = QFile::encodeName(outPath);
    const QByteArray errBytes = QFile::encodeName(errPath);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0); // a group of its own: a tracer and what it runs end together
        const int in = ::open(inBytes.constData(), O_RDONLY);
        const int out = ::open(outBytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errBytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::chdir(dirBytes.constData()) != 0)
            ::_exit(125);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The leak checker cannot work under a tracer, and says so.
        if (traced)
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (sanitizerOptions) {
            const char *had = ::getenv("ASAN_OPTIONS");
            const std::string options =
                (had && *had ? std::string(had) + ":" : std::string()) + sanitizerOptions;
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        if (addressSpace > 0) {
            const rlimit as{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &as);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    while (true) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            r.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > limit) {
            ::kill(-pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.maxRssKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    r.out = readAll(outPath);
    r.err = QString::fromUtf8(readAll(errPath));
    QFile::remove(outPath);
    QFile::remove(errPath);
    return r;
}

// The paths the program opened, or tried to, as strace saw them; empty when strace is
// not installed (then `traced` is false).
struct Traced
{
    bool traced = false;
    BoundedRun run;
    QStringList opened;
};

Traced runTraced(const QStringList &args, const QString &dir, std::chrono::milliseconds limit)
{
    Traced t;
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        t.run = runBounded(cliProgram(), args, dir, limit);
        return t;
    }
    const QString log = QDir(dir).filePath(QStringLiteral(".trace"));
    t.run = runBounded(
        strace,
        QStringList{"-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-o", log, cliProgram()} +
            args,
        dir, limit, 0, true);
    static const QRegularExpression path(QStringLiteral("open\\w*\\((?:AT_FDCWD, )?\"([^\"]*)\""));
    for (const QString &line : QString::fromUtf8(readAll(log)).split(u'\n')) {
        const QRegularExpressionMatch m = path.match(line);
        if (m.hasMatch())
            t.opened << m.captured(1);
    }
    QFile::remove(log);
    t.traced = true;
    return t;
}

// The opened paths that are in `dir` (given absolute or relative to it) or are devices,
// other than `allowed`.
QStringList outsideReads(const QStringList &opened, const QString &dir, const QString &allowed)
{
    QStringList bad;
    const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
    for (const QString &p : opened) {
        const QString absolute = QDir(dir).absoluteFilePath(p);
        const QString canonical = QFileInfo(absolute).canonicalFilePath();
        const bool inDir = absolute.startsWith(dir + u'/') ||
                           (!canonical.isEmpty() && canonical.startsWith(canonicalDir + u'/'));
        const bool device = absolute.startsWith(QLatin1String("/dev/")) &&
                            absolute != QLatin1String("/dev/null") &&
                            absolute != QLatin1String("/dev/urandom");
        if ((inDir && QFileInfo(absolute).fileName() != allowed) || device)
            bad << p;
    }
    return bad;
}

// ---- builders of hostile pictures ----

QString svgOpen(int w = 240, int h = 64)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" "
                          "height=\"%2\">")
        .arg(w)
        .arg(h);
}

// 2,000 letters, each far larger than the picture: within every bound of the document,
// and drawn until the decoder's time is up.
QByteArray hugeLetters()
{
    QString texts;
    for (int i = 0; i < 2'000; ++i)
        texts += QStringLiteral("<text x=\"-%1\" y=\"%2\" font-size=\"20000\">"
                                "&#x263A;&#x263A;&#x263A;&#x263A;</text>")
                     .arg(6'666 + i % 50)
                     .arg(10'000 + i % 30);
    return (svgOpen() + texts + QStringLiteral("</svg>")).toUtf8();
}

// One entity of 4,000 characters, used 200,000 times in a <text>: 604 KB that expand to
// 800 million characters.
QByteArray entityFlood()
{
    return (QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY e \"%1\">]>\n")
                .arg(QString(4000, u'x')) +
            svgOpen() + QStringLiteral("<text x=\"0\" y=\"10\">") +
            QStringLiteral("&e;").repeated(200'000) + QStringLiteral("</text></svg>\n"))
        .toUtf8();
}

// Ten entities, each ten of the one before: a billion characters from a few lines.
QByteArray nestedEntities()
{
    QString dtd = QStringLiteral("<!ENTITY l0 \"lol\">");
    for (int i = 1; i < 10; ++i)
        dtd += QStringLiteral("<!ENTITY l%1 \"%2\">")
                   .arg(i)
                   .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10));
    return (QStringLiteral("<!DOCTYPE svg [%1]>").arg(dtd) + svgOpen() +
            QStringLiteral("<text>&l9;</text></svg>"))
        .toUtf8();
}

QByteArray gzipped(const std::function<void(const std::function<void(const QByteArray &)> &)> &feed)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out;
    char buffer[64 * 1024];
    const auto pump = [&](const QByteArray &in, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed([&](const QByteArray &in) { pump(in, Z_NO_FLUSH); });
    pump({}, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// An svgz whose SVG is 80 MB, almost all of it one comment.
QByteArray svgzBomb()
{
    return gzipped([](const auto &write) {
        write(svgOpen().toUtf8() + "<!--");
        const QByteArray block(1024 * 1024, 'a');
        for (int i = 0; i < 80; ++i)
            write(block);
        write("--></svg>");
    });
}

QByteArray svgz(const QByteArray &svg)
{
    return gzipped([&](const auto &write) { write(svg); });
}

QByteArray deepNesting()
{
    return (svgOpen() + QStringLiteral("<g>").repeated(10'000) +
            QStringLiteral("<rect width=\"10\" height=\"10\"/>") +
            QStringLiteral("</g>").repeated(10'000) + QStringLiteral("</svg>"))
        .toUtf8();
}

QByteArray manyElements()
{
    return (svgOpen() + QStringLiteral("<rect width=\"1\" height=\"1\"/>").repeated(60'000) +
            QStringLiteral("</svg>"))
        .toUtf8();
}

// Six levels of groups that each use the level below ten times: a million rectangles
// from 60 elements.
QByteArray useFanOut()
{
    QString defs = QStringLiteral("<rect id=\"u0\" width=\"1\" height=\"1\"/>");
    for (int level = 1; level <= 6; ++level) {
        defs += QStringLiteral("<g id=\"u%1\">").arg(level);
        for (int i = 0; i < 10; ++i)
            defs += QStringLiteral("<use xlink:href=\"#u%1\"/>").arg(level - 1);
        defs += QStringLiteral("</g>");
    }
    return (svgOpen() + QStringLiteral("<defs>") + defs +
            QStringLiteral("</defs><use xlink:href=\"#u6\"/></svg>"))
        .toUtf8();
}

QByteArray useCycle()
{
    return (svgOpen() + QStringLiteral("<g id=\"a\"><use xlink:href=\"#b\"/></g>"
                                       "<g id=\"b\"><use xlink:href=\"#a\"/></g></svg>"))
        .toUtf8();
}

QByteArray longText()
{
    return (svgOpen() + QStringLiteral("<text y=\"20\">") + QString(200'000, u'W') +
            QStringLiteral("</text></svg>"))
        .toUtf8();
}

// `count` paths of `segments` lines across the picture, each 50 wide and dashed every half
// unit: a hundred dashes to a pixel of the line, each as long as the line is wide.
QByteArray dashBomb(int count, int segments)
{
    QString d = QStringLiteral("M0 0");
    for (int i = 1; i <= segments; ++i)
        d += QStringLiteral(" L%1 %2").arg(i * 37 % 240).arg(i * 53 % 64);
    return (svgOpen() +
            QStringLiteral("<path fill=\"none\" stroke=\"black\" stroke-width=\"50\" "
                           "stroke-dasharray=\"0.5\" d=\"%1\"/>")
                .arg(d)
                .repeated(count) +
            QStringLiteral("</svg>"))
        .toUtf8();
}

QByteArray manyTexts(int count)
{
    QString texts;
    for (int i = 0; i < count; ++i)
        texts += QStringLiteral("<text x=\"%1\" y=\"%2\">a</text>").arg(i % 240).arg(i % 64);
    return (svgOpen() + texts + QStringLiteral("</svg>")).toUtf8();
}

// Four levels of groups that each use the level below ten times, on `leaf`: ten thousand
// of it from 40 elements.
QByteArray fanOutOf(const QString &leaf)
{
    QString defs = QStringLiteral("<g id=\"u0\">%1</g>").arg(leaf);
    for (int level = 1; level <= 4; ++level) {
        defs += QStringLiteral("<g id=\"u%1\">").arg(level);
        for (int i = 0; i < 10; ++i)
            defs += QStringLiteral("<use xlink:href=\"#u%1\"/>").arg(level - 1);
        defs += QStringLiteral("</g>");
    }
    return (svgOpen() + QStringLiteral("<defs>") + defs +
            QStringLiteral("</defs><use xlink:href=\"#u4\"/></svg>"))
        .toUtf8();
}

// An svgz whose SVG is one path of 60 MB: 5 million lines.
QByteArray bigPathSvgz()
{
    return gzipped([](const auto &write) {
        write(svgOpen().toUtf8() + "<path d=\"M0 0");
        QByteArray block;
        for (int i = 1; i <= 1000; ++i)
            block += QStringLiteral(" L%1 %2").arg(i * 37 % 240).arg(i * 53 % 64).toUtf8();
        for (qint64 written = 0; written < 60 * 1024 * 1024; written += block.size())
            write(block);
        write("\"/></svg>");
    });
}

QByteArray parameterEntities()
{
    return (QStringLiteral("<!DOCTYPE svg [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]>") + svgOpen() +
            QStringLiteral("<text>&e;</text></svg>"))
        .toUtf8();
}

// A white LCD-sized SVG with a black bar on the left, and links to files that hold a
// black picture: had any been opened, the rest would not be white.
QByteArray svgWithLinks(const QString &dir)
{
    const QString secret = QDir(dir).filePath(QStringLiteral("secret.png"));
    const QString fifo = QDir(dir).filePath(QStringLiteral("fifo.png"));
    return (svgOpen() +
            QStringLiteral(
                "<style>@import url(%1); @import 'rel.css'; rect.b { fill: url(%1#g) }</style>"
                "<rect width=\"240\" height=\"64\" fill=\"white\"/>"
                "<rect width=\"8\" height=\"64\" fill=\"black\"/>"
                "<image xlink:href=\"%1\" x=\"8\" width=\"232\" height=\"64\"/>"
                "<image href=\"file://%1\" x=\"8\" width=\"232\" height=\"64\"/>"
                "<image xlink:href=\"rel.png\" x=\"8\" width=\"232\" height=\"64\"/>"
                "<image xlink:href=\"%2\" x=\"8\" width=\"232\" height=\"64\"/>"
                "<image xlink:href=\"/dev/zero\" x=\"8\" width=\"232\" height=\"64\"/>"
                "<image xlink:href=\"data:image/svg+xml;base64,%3\" x=\"8\" width=\"232\" "
                "height=\"64\"/>"
                "<use xlink:href=\"other.svg#g\"/>"
                "<a xlink:href=\"%1\"><rect class=\"b\" x=\"8\" width=\"232\" height=\"64\" "
                "style=\"fill:url(rel.svg#p)\"/></a>"
                "</svg>")
                .arg(secret, fifo,
                     QString::fromLatin1(
                         (svgOpen() + QStringLiteral("<image xlink:href=\"%1\" width=\"240\" "
                                                     "height=\"64\"/></svg>")
                                          .arg(secret))
                             .toUtf8()
                             .toBase64())))
        .toUtf8();
}

// The same picture with the black part as an inline PNG, which is drawn.
QByteArray svgWithInlinePicture()
{
    QImage bar(8, 64, QImage::Format_RGB32);
    bar.fill(Qt::black);
    return (svgOpen() + QStringLiteral("<rect width=\"240\" height=\"64\" fill=\"white\"/>"
                                       "<image xlink:href=\"data:image/png;base64,%1\" width=\"8\" "
                                       "height=\"64\"/></svg>")
                            .arg(QString::fromLatin1(encoded(bar, "png").toBase64())))
        .toUtf8();
}

// An 8-bit run-length coded BMP (RLE8) of the LCD size: white with a black bottom row, its
// rows stored bottom first, each as runs of at most 255 pixels.
QByteArray rle8Bmp(int w, int h)
{
    QByteArray runs;
    for (int y = h - 1; y >= 0; --y) { // the bottom row first
        const char index = y == h - 1 ? 0 : 1;
        for (int left = w; left > 0; left -= 255) {
            runs += char(std::min(left, 255));
            runs += index;
        }
        runs += QByteArray("\0\0", 2); // end of line
    }
    runs += QByteArray("\0\1", 2); // end of bitmap
    QByteArray file(54 + 8, '\0');
    char *p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(file.size() + runs.size()), p + 2);
    qToLittleEndian<quint32>(62, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    qToLittleEndian<qint32>(h, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(8, p + 28);
    qToLittleEndian<quint32>(1, p + 30); // BI_RLE8
    qToLittleEndian<quint32>(quint32(runs.size()), p + 34);
    qToLittleEndian<quint32>(2, p + 46); // two colours: black, white
    p[58] = p[59] = p[60] = char(0xFF);
    return file + runs;
}

QByteArray lcdBmp()
{
    BmpBuilder b;
    b.width = 240;
    b.height = 64;
    b.bit = [](int x, int y) { return (x * 3 + y * 5) % 7 < 3; };
    return b.build();
}

// The same file with 0 as the offset of its pixel data, as some writers leave it.
QByteArray lcdBmpWithoutOffset()
{
    QByteArray file = lcdBmp();
    qToLittleEndian<quint32>(0, file.data() + 10);
    return file;
}

// A grey TIFF of the LCD size written by hand, uncompressed: a gradient, and with
// `unknownTag` a private tag that libtiff does not know.
QByteArray handMadeTiff(bool unknownTag)
{
    constexpr int kW = 240;
    constexpr int kH = 64;
    struct Entry
    {
        quint16 tag;
        quint16 type; // 3: SHORT, 4: LONG
        quint32 value;
    };
    std::vector<Entry> entries = {
        {256, 3, kW}, {257, 3, kH}, {258, 3, 8},  {259, 3, 1},       {262, 3, 1},
        {273, 4, 0},  {277, 3, 1},  {278, 3, kH}, {279, 4, kW * kH},
    };
    if (unknownTag)
        entries.push_back({65000, 3, 7});
    const quint32 pixelsAt = quint32(8 + 2 + 12 * entries.size() + 4);
    QByteArray file("II*\0", 4);
    const auto put16 = [&file](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        file.append(b, 2);
    };
    const auto put32 = [&file](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        file.append(b, 4);
    };
    put32(8); // the directory follows the header
    put16(quint16(entries.size()));
    for (const Entry &e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(1);
        const quint32 value = e.tag == 273 ? pixelsAt : e.value;
        if (e.type == 3) {
            put16(quint16(value));
            put16(0);
        } else {
            put32(value);
        }
    }
    put32(0); // no next directory
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            file.append(char(x * 255 / (kW - 1)));
    return file;
}

// A PNG of the LCD size whose data does not compress, cut at 60 %.
QByteArray cutNoisyPng()
{
    QImage noise(240, 64, QImage::Format_RGB32);
    quint32 state = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, state >> 8);
        }
    const QByteArray png = encoded(noise, "png");
    return png.left(png.size() * 6 / 10);
}

QByteArray halfBlackTiff()
{
    QImage picture(240, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 120; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    return encoded(picture, "tiff");
}

// ---- the table of hostile files ----

// Every hostile picture ends well within these, under the sanitizers too. Before, the
// entity flood ran 31 s to 5.5 GB and crashed, the svgz took 13 s and 3.2 GB. The
// sanitized program's guard counts 60,000 elements in 1.5 s on an idle machine: on one
// loaded by parallel builds it is given twice the time of the Release program's bound.
constexpr double kTimeBoundSeconds = kSanitized ? 6.0 : 3.0;
constexpr long kMemoryBoundKb = 500 * 1024;
// A file of 250 MB that starts as a picture is decoded from the open file, not read
// whole (before: 530 MB each). Its peak is bounded by that of the same command on the
// file's first bytes alone, plus this much: the peak the kernel reports for a child
// counts the test's own memory, which the child holds until it starts the program. The
// peak of a sanitized program is measured with the sanitizer's quarantine of freed
// memory kept small: at its default of 256 MB it holds the buffers a decoder reads a
// large file into, one after another.
constexpr qint64 kLargeFileBytes = 250 * 1024 * 1024;
constexpr long kLargeFileGrowthKb = 48 * 1024;
constexpr const char *kSmallQuarantine = "quarantine_size_mb=8";

struct HostileCase
{
    const char *name;
    const char *fileName;
    std::function<QByteArray(const QString &dir)> build;
    int exitCode;
    const char *says; // in the one line of standard error; empty: nothing is said
    QStringList args = {};
    // The text must be this one's (built the same way), when set.
    std::function<QByteArray(const QString &dir)> sameTextAs = {};
    // The file is made this large (sparse: zeros without disk space), when set; then
    // memoryBoundKb bounds its peak above that of the file as it was built.
    qint64 sparseSize = 0;
    long memoryBoundKb = kMemoryBoundKb;
    const char *needs = nullptr; // the image plugin the case needs
};

class HostileFileTest : public ::testing::TestWithParam<HostileCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The baits an SVG reaches for: a black picture, a FIFO that blocks whoever
        // opens it, and a picture named relative to the folder the program runs in.
        QImage black(240, 64, QImage::Format_RGB32);
        black.fill(Qt::black);
        writeTestFile(dir.path(), QStringLiteral("secret.png"), encoded(black, "png"));
        writeTestFile(dir.path(), QStringLiteral("rel.png"), encoded(black, "png"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.png"))), 0600), 0);
    }
    QTemporaryDir dir;
};

TEST_P(HostileFileTest, EndsWithinBoundsAndOpensNothingButThePicture)
{
    const HostileCase &c = GetParam();
    if (c.needs && !QImageReader::supportedImageFormats().contains(c.needs))
        GTEST_SKIP() << "no " << c.needs << " image plugin";
    const QString name = QString::fromLatin1(c.fileName);
    const QString path = writeTestFile(dir.path(), name, c.build(dir.path()));
    if (c.sparseSize > 0) {
        ASSERT_TRUE(QFile(path).resize(c.sparseSize));
    }
    // A case that is refused for what the file holds gets time enough that the decoder's
    // deadline cannot come first on a loaded machine, under the tracer; the time bound
    // below still holds it to its speed.
    const bool refusedByDeadline = QByteArrayView(c.says) == "drawing it takes too long";
    const QStringList deadline =
        refusedByDeadline || c.args.contains(QStringLiteral("--time-limit"))
            ? QStringList()
            : QStringList{"--time-limit", "30000"};
    const QStringList args = deadline + c.args + QStringList{name};
    const Traced t = runTraced(args, dir.path(), 60s);
    const BoundedRun &r = t.run;
    ASSERT_TRUE(r.finished) << "still running after 60 s";
    EXPECT_EQ(r.exitCode, c.exitCode) << r.describe();
    if (QByteArrayView(c.says).isEmpty()) {
        EXPECT_TRUE(r.err.isEmpty()) << r.describe();
    } else {
        ASSERT_EQ(r.errLines().size(), 1) << r.describe();
        EXPECT_TRUE(r.errLines()[0].startsWith(QStringLiteral("tavrel-convert: %1: ").arg(name)))
            << r.describe();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.describe();
    }
    if (t.traced) {
        EXPECT_EQ(outsideReads(t.opened, dir.path(), name), QStringList())
            << "opened besides the picture";
        EXPECT_TRUE(t.opened.contains(name)) << "the trace shows no open of the picture";
    }
    // Measured without the tracer, which slows every call.
    const char *sanitizerOptions = kSanitized ? kSmallQuarantine : nullptr;
    const BoundedRun bare =
        runBounded(cliProgram(), args, dir.path(), 60s, 0, false, sanitizerOptions);
    EXPECT_LT(bare.seconds, kTimeBoundSeconds);
    long memoryBoundKb = c.memoryBoundKb;
    if (c.sparseSize > 0) {
        writeTestFile(dir.path(), name, c.build(dir.path()));
        const BoundedRun small =
            runBounded(cliProgram(), args, dir.path(), 60s, 0, false, sanitizerOptions);
        memoryBoundKb += small.maxRssKb;
    }
    EXPECT_LT(bare.maxRssKb, memoryBoundKb);
    if (c.sameTextAs) {
        ASSERT_EQ(r.exitCode, 0);
        writeTestFile(dir.path(), QStringLiteral("same.") + QFileInfo(name).suffix(),
                      c.sameTextAs(dir.path()));
        const BoundedRun same = runBounded(
            cliProgram(), c.args + QStringList{QStringLiteral("same.") + QFileInfo(name).suffix()},
            dir.path(), 60s);
        ASSERT_EQ(same.exitCode, 0) << same.describe();
        EXPECT_EQ(r.out, same.out);
    }
}

QByteArray svgOfBar()
{
    return (svgOpen() + QStringLiteral("<rect width=\"240\" height=\"64\" fill=\"white\"/>"
                                       "<rect width=\"8\" height=\"64\" fill=\"black\"/></svg>"))
        .toUtf8();
}

const HostileCase kHostileCases[] = {
    {"entity_flood", "flood.svg", [](const QString &) { return entityFlood(); }, 1,
     "its entities expand to more than 1,000,000 characters"},
    {"nested_entities", "laughs.svg", [](const QString &) { return nestedEntities(); }, 1,
     "its entities expand to more than 1,000,000 characters"},
    {"parameter_entities", "pe.svg", [](const QString &) { return parameterEntities(); }, 1,
     "parameter entities"},
    {"svgz_inflating_to_80_MB", "bomb.svgz", [](const QString &) { return svgzBomb(); }, 1,
     "inflates to more than 64 MB"},
    {"svgz_cut_short", "cut.svgz",
     [](const QString &) {
         const QByteArray z = svgz(manyElements());
         return z.left(z.size() / 2);
     },
     1, "cut short or damaged"},
    {"nested_10000_deep", "deep.svg", [](const QString &) { return deepNesting(); }, 1,
     "nested more than 256 deep"},
    {"60000_elements", "many.svg", [](const QString &) { return manyElements(); }, 1,
     "more than 50,000 elements"},
    {"use_fan_out", "fan.svg", [](const QString &) { return useFanOut(); }, 1,
     "draws more than 50,000 elements"},
    {"use_cycle", "cycle.svg", [](const QString &) { return useCycle(); }, 1, "draws itself"},
    {"200000_characters_of_text", "text.svg", [](const QString &) { return longText(); }, 1,
     "more than 100,000 characters of text"},
    // Before, in a Release build: the one path 2.6 s, the thousand still running after
    // 100 s, the texts 3 s, the svgz 3.3 s and 727 MB.
    {"one_path_of_a_million_dashes", "dash.svg", [](const QString &) { return dashBomb(1, 800); },
     1, "drawing it takes too long"},
    {"1000_paths_of_dashes", "dashes.svg", [](const QString &) { return dashBomb(1000, 40); }, 1,
     "drawing it takes too long"},
    {"49000_text_elements", "texts.svg", [](const QString &) { return manyTexts(49'000); }, 1,
     "draws more than 2,000 text elements"},
    {"2000_huge_letters", "letters.svg", [](const QString &) { return hugeLetters(); }, 1,
     "drawing it takes too long"},
    // 0.7 s and 1.3 s in a Release build: within the default time, refused within a
    // shorter one.
    {"filled_path_of_32000_lines_crossing_each_scanline",
     "crossing.svg",
     [](const QString &) {
         QString d = QStringLiteral("M0 0");
         for (int i = 1; i <= 32'000; ++i)
             d += QStringLiteral(" L%1 %2").arg(i * 37 % 240).arg(i * 53 % 64);
         return (svgOpen() + QStringLiteral("<path d=\"%1\"/></svg>").arg(d)).toUtf8();
     },
     1,
     "drawing it takes too long",
     {"--time-limit", "200"}},
    {"200_fills_of_16_megapixels_at_their_own_size",
     "fills.svg",
     [](const QString &) {
         return (svgOpen(4000, 4000) +
                 QStringLiteral("<rect width=\"4000\" height=\"4000\" fill=\"#888\"/>")
                     .repeated(200) +
                 QStringLiteral("</svg>"))
             .toUtf8();
     },
     1,
     "drawing it takes too long",
     {"--fit", "none", "--time-limit", "200"}},
    {"ordinary_dashed_lines_draw", "grid.svg",
     [](const QString &) {
         QString lines;
         for (int y = 0; y < 64; y += 4)
             lines += QStringLiteral("<line x1=\"0\" y1=\"%1\" x2=\"240\" y2=\"%1\" "
                                     "stroke=\"black\" stroke-width=\"2\" "
                                     "stroke-dasharray=\"6 2\"/>")
                          .arg(y);
         return (svgOpen() + lines + QStringLiteral("</svg>")).toUtf8();
     },
     0, ""},
    {"text_used_10000_times", "usetext.svg",
     [](const QString &) { return fanOutOf(QStringLiteral("<text y=\"9\">a</text>")); }, 1,
     "draws more than 2,000 text elements"},
    {"path_of_1000_points_used_10000_times", "usepath.svg",
     [](const QString &) {
         QString d = QStringLiteral("M0 0");
         for (int i = 1; i <= 1000; ++i)
             d += QStringLiteral(" L%1 %2").arg(i * 37 % 240).arg(i * 53 % 64);
         return fanOutOf(QStringLiteral("<path d=\"%1\"/>").arg(d));
     },
     1, "draws more than 4 MB of path data"},
    {"svgz_of_one_60_MB_path", "path.svgz", [](const QString &) { return bigPathSvgz(); }, 1,
     "draws more than 4 MB of path data"},
    {"links_to_files_and_devices",
     "links.svg",
     svgWithLinks,
     0,
     "",
     {},
     [](const QString &) { return svgOfBar(); }},
    // The renderer reads "xlink:href" by its name, whatever the prefix is bound to.
    {"links_with_the_xlink_prefix_bound_elsewhere",
     "elsewhere.svg",
     [](const QString &dir) {
         return svgWithLinks(dir).replace("http://www.w3.org/1999/xlink", "urn:x");
     },
     0,
     "",
     {},
     [](const QString &) { return svgOfBar(); }},
    {"links_to_files_in_an_svgz",
     "links.svgz",
     [](const QString &dir) { return svgz(svgWithLinks(dir)); },
     0,
     "",
     {},
     [](const QString &) { return svgOfBar(); }},
    {"inline_picture_is_drawn",
     "inline.svg",
     [](const QString &) { return svgWithInlinePicture(); },
     0,
     "",
     {},
     [](const QString &) { return svgOfBar(); }},
    {"rle8_bmp_cut_at_95_percent", "cut.bmp",
     [](const QString &) {
         const QByteArray whole = rle8Bmp(240, 64);
         return whole.left(whole.size() * 95 / 100);
     },
     1, "cut short or damaged: the run-length coded pixel data ends before its last row"},
    {"rle8_bmp_whole", "whole.bmp", [](const QString &) { return rle8Bmp(240, 64); }, 0, ""},
    {"lcd_bmp_with_offset_0",
     "zero.bmp",
     [](const QString &) { return lcdBmpWithoutOffset(); },
     0,
     "",
     {},
     [](const QString &) { return lcdBmp(); }},
    {"lcd_bmp_with_offset_0_vertical",
     "zero.bmp",
     [](const QString &) { return lcdBmpWithoutOffset(); },
     0,
     "",
     {"-m", "vertical"},
     [](const QString &) { return lcdBmp(); }},
    // Files of 250 MB that start as a picture: decoded from the file, never held whole.
    {"png_signature_and_250_MB_of_zeros",
     "big.png",
     [](const QString &) { return QByteArray("\x89PNG\r\n\x1a\n"); },
     1,
     "cannot decode the picture",
     {},
     {},
     kLargeFileBytes,
     kLargeFileGrowthKb},
    {"jpeg_header_and_250_MB_of_zeros",
     "big.jpg",
     [](const QString &) { return QByteArray("\xFF\xD8\xFF\xE0"); },
     1,
     "cut short or damaged",
     {},
     {},
     kLargeFileBytes,
     kLargeFileGrowthKb},
    {"gif_header_and_250_MB_of_zeros",
     "big.gif",
     [](const QString &) { return QByteArray("GIF89a"); },
     1,
     "cut short or damaged: the GIF data is damaged",
     {},
     {},
     kLargeFileBytes,
     kLargeFileGrowthKb},
    {"svg_of_250_MB",
     "big.svg",
     [](const QString &) { return QByteArray("<svg "); },
     1,
     "the SVG is larger than 64 MB",
     {},
     {},
     kLargeFileBytes,
     kLargeFileGrowthKb},
    // The image libraries' own messages are for --verbose; standard error holds the
    // program's line only.
    {"tiff_written_by_qt",
     "plain.tif",
     [](const QString &) { return halfBlackTiff(); },
     0,
     "",
     {},
     {},
     0,
     kMemoryBoundKb,
     "tiff"},
    {"tiff_written_by_hand",
     "hand.tif",
     [](const QString &) { return handMadeTiff(false); },
     0,
     "",
     {},
     {},
     0,
     kMemoryBoundKb,
     "tiff"},
    {"tiff_with_an_unknown_tag",
     "tag.tif",
     [](const QString &) { return handMadeTiff(true); },
     0,
     "",
     {},
     {},
     0,
     kMemoryBoundKb,
     "tiff"},
    {"png_cut_at_60_percent", "cut.png", [](const QString &) { return cutNoisyPng(); }, 1,
     "cannot decode the picture"},
};

INSTANTIATE_TEST_SUITE_P(Table, HostileFileTest, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(HostileSvgTest, VerboseTellsWhatWasDropped)
{
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("links.svg"), svgWithLinks(dir.path()));
    const BoundedRun r = runBounded(cliProgram(), {"--verbose", "links.svg"}, dir.path(), 60s);
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const QStringList dropped = r.errLines().filter(QStringLiteral("links.svg: dropped "));
    EXPECT_EQ(dropped.filter(QStringLiteral("<image>")).size(), 6) << r.describe();
    EXPECT_EQ(dropped.filter(QStringLiteral("<use>")).size(), 1) << r.describe();
    EXPECT_EQ(dropped.filter(QStringLiteral("style sheet")).size(), 1) << r.describe();
    EXPECT_EQ(dropped.filter(QStringLiteral("<a>")).size(), 1) << r.describe();
    EXPECT_EQ(dropped.filter(QStringLiteral("url()")).size(), 1) << r.describe();
}

// With --verbose the image libraries may say what they met, beside the program's lines.
TEST(HostileLibraryMessagesTest, VerboseShowsTheLibrariesOwnMessages)
{
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("cut.png"), cutNoisyPng());
    const BoundedRun cut = runBounded(cliProgram(), {"--verbose", "cut.png"}, dir.path(), 60s);
    EXPECT_EQ(cut.exitCode, 1) << cut.describe();
    EXPECT_TRUE(cut.err.contains(QLatin1String("libpng error: "))) << cut.describe();
    EXPECT_EQ(cut.errLines().filter(QStringLiteral("tavrel-convert: cut.png: ")).size(), 1)
        << cut.describe();
    if (!QImageReader::supportedImageFormats().contains("tiff"))
        return;
    writeTestFile(dir.path(), QStringLiteral("tag.tif"), handMadeTiff(true));
    const BoundedRun tag = runBounded(cliProgram(), {"--verbose", "tag.tif"}, dir.path(), 60s);
    EXPECT_EQ(tag.exitCode, 0) << tag.describe();
    EXPECT_TRUE(tag.err.contains(QLatin1String("Unknown field with tag 65000"))) << tag.describe();
    // The TIFF is offered to the TIFF reader only from its start.
    EXPECT_FALSE(tag.err.contains(QLatin1String("Not a TIFF"))) << tag.describe();
}

// ---- memory ----

// A valid 8000 x 8000 PNG of 16 bits a channel (or `side` x `side`): 64 megapixels,
// within the limits, 512 MB decoded; the file is small because its rows repeat.
QByteArray bigSixteenBitPng(bool grey, int side = 8000)
{
    const auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray c;
        c.resize(4);
        qToBigEndian<quint32>(quint32(data.size()), c.data());
        const QByteArray body = QByteArray(type) + data;
        c += body;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
            crc.data());
        return c + crc;
    };
    const int kSide = side;
    const int channels = grey ? 1 : 3;
    QByteArray head(13, '\0');
    qToBigEndian<quint32>(quint32(kSide), head.data());
    qToBigEndian<quint32>(quint32(kSide), head.data() + 4);
    head[8] = 16;
    head[9] = char(grey ? 0 : 2);
    QByteArray row = QByteArray(1, '\0') + QByteArray("\x12\x34", 2).repeated(kSide * channels);
    QByteArray data;
    {
        z_stream z{};
        deflateInit(&z, 9);
        char buffer[64 * 1024];
        for (int y = 0; y <= kSide; ++y) {
            const bool last = y == kSide;
            z.next_in = reinterpret_cast<Bytef *>(last ? nullptr : row.data());
            z.avail_in = last ? 0 : uInt(row.size());
            do {
                z.next_out = reinterpret_cast<Bytef *>(buffer);
                z.avail_out = sizeof buffer;
                deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                data.append(buffer, qsizetype(sizeof buffer - z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    return QByteArray("\x89PNG\r\n\x1a\n") + chunk("IHDR", head) + chunk("IDAT", data) +
           chunk("IEND", {});
}

// Under a limit of the address space, a worker thread that Qt needs for a large
// conversion could not start once the picture held most of the memory, and the program
// waited for it forever. Now it converts or refuses the picture. The sanitizers reserve
// terabytes of address space, so a sanitized program runs no limit: the Release build's
// program is run instead when the build names one, else the test is skipped.
TEST(MemoryLimitTest, ALargePictureUnderAnAddressSpaceLimitConvertsOrIsRefused)
{
    QString program = cliProgram();
    if (kSanitized) {
        program = QStringLiteral(TAVREL_RELEASE_CONVERT);
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            GTEST_SKIP() << "the sanitizers cannot run under an address-space limit, and no "
                            "Release build of tavrel-convert was named (TAVREL_RELEASE_CONVERT)";
    }
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("grey16.png"), bigSixteenBitPng(true));
    writeTestFile(dir.path(), QStringLiteral("rgb16.png"), bigSixteenBitPng(false));
    int converted = 0;
    for (const char *picture : {"grey16.png", "rgb16.png"}) {
        for (const rlim_t limit :
             {rlim_t(1'000'000'000), rlim_t(1'200'000'000), rlim_t(1'500'000'000)}) {
            SCOPED_TRACE(std::string(picture) + " under " + std::to_string(limit) + " bytes");
            const BoundedRun r =
                runBounded(program, {QString::fromLatin1(picture)}, dir.path(), 60s, limit);
            ASSERT_TRUE(r.finished) << "still running after 60 s";
            EXPECT_EQ(r.signal, 0) << r.describe();
            EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.describe();
            if (r.exitCode == 0) {
                ++converted;
                EXPECT_EQ(r.out.size(), 240 * 64 / 4);
            } else {
                EXPECT_EQ(r.errLines().size(), 1) << r.describe();
            }
        }
    }
    EXPECT_GT(converted, 0) << "no limit left room to convert";
}

// A PNG of `side` x `side` grey pixels, all the same: a few kilobytes.
QByteArray flatGreyPng(int side)
{
    QImage grey(side, side, QImage::Format_Grayscale8);
    grey.fill(128);
    return encoded(grey, "png");
}

// A picture whose first bytes tell its format is read by that format's reader alone: the
// decoder does not load every image plugin, each with its libraries, to ask it (which
// took a new decoder 3 ms, far longer than a batch's frame takes). The plugins' folder is
// read for what each plugin reads, every file once; a plugin loaded is opened again.
TEST(DecoderStartTest, APngLoadsNoImagePlugin)
{
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("frame.png"), flatGreyPng(16));
    const Traced t = runTraced({"-s", "128x64", "frame.png"}, dir.path(), 60s);
    if (!t.traced)
        GTEST_SKIP() << "no strace to see what is opened";
    ASSERT_EQ(t.run.exitCode, 0) << t.run.describe();
    QMap<QString, int> opens;
    for (const QString &path : t.opened) {
        if (path.contains(QLatin1String("/imageformats/")) && path.endsWith(QLatin1String(".so")))
            ++opens[path];
    }
    ASSERT_FALSE(opens.isEmpty()) << "no image plugin was looked at";
    for (auto it = opens.cbegin(); it != opens.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

// A batch opens each of its pictures once, also those that a worker's decoder gets while
// the worker converts the picture before, and gives the texts of the pictures in order.
TEST(DecoderStartTest, ABatchOpensEachPictureOnce)
{
    QTemporaryDir dir;
    QStringList frames;
    QByteArray texts;
    for (int i = 0; i < 12; ++i) {
        frames << QStringLiteral("f%1.png").arg(i);
        writeTestFile(dir.path(), frames.last(), flatGreyPng(16 + 4 * i));
        const BoundedRun one =
            runBounded(cliProgram(), {"-s", "128x64", frames.last()}, dir.path(), 60s);
        ASSERT_EQ(one.exitCode, 0) << one.describe();
        texts += one.out.endsWith('\n') ? one.out : one.out + '\n'; // as a batch ends each
    }
    const Traced t = runTraced(QStringList{"-j", "2", "-s", "128x64"} + frames, dir.path(), 60s);
    if (!t.traced)
        GTEST_SKIP() << "no strace to see what is opened";
    ASSERT_EQ(t.run.exitCode, 0) << t.run.describe();
    for (const QString &frame : std::as_const(frames))
        EXPECT_EQ(t.opened.count(frame), 1) << frame.toStdString();
    EXPECT_EQ(t.run.out, texts);
}

// A worker holds the picture after its own for its decoder to begin early; a worker that
// finds nothing left takes that picture over when it has not begun. Two pictures that
// each draw until their time is up, then two small ones, on two jobs: the slow ones are
// drawn at once, one on each job, instead of one after the other on the first.
TEST(DecoderStartTest, AWorkerWithNothingLeftTakesAPictureHeldBehindASlowOne)
{
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("slow1.svg"), hugeLetters());
    writeTestFile(dir.path(), QStringLiteral("slow2.svg"), hugeLetters());
    writeTestFile(dir.path(), QStringLiteral("a.png"), flatGreyPng(16));
    writeTestFile(dir.path(), QStringLiteral("b.png"), flatGreyPng(20));
    constexpr double kLimitSeconds = 2.0;
    const BoundedRun r =
        runBounded(cliProgram(),
                   {"-j", "2", "--time-limit", "2000", "slow1.svg", "slow2.svg", "a.png", "b.png"},
                   dir.path(), 60s);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    EXPECT_EQ(r.errLines(),
              (QStringList{QStringLiteral("tavrel-convert: slow1.svg: drawing it takes too long"),
                           QStringLiteral("tavrel-convert: slow2.svg: drawing it takes too long")}))
        << r.describe();
    EXPECT_EQ(r.out.size(), 2 * (240 * 64 / 4 + 1)) << r.describe();
    // One after the other they take two limits; at once, one and the program's start.
    EXPECT_LT(r.seconds, 1.75 * kLimitSeconds) << r.describe();
}

// A picture that a worker opened ahead and another worker took over is not opened again:
// behind a picture drawn until its time is up, the first job holds the next frame, which
// the second job takes once it has converted the others.
TEST(DecoderStartTest, APictureTakenOverIsOpenedOnce)
{
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("slow.svg"), hugeLetters());
    const QStringList frames = {"a.png", "b.png", "c.png"};
    for (int i = 0; i < 3; ++i)
        writeTestFile(dir.path(), frames[i], flatGreyPng(16 + 4 * i));
    const Traced t = runTraced(QStringList{"-j", "2", "--time-limit", "1000", "slow.svg"} + frames,
                               dir.path(), 60s);
    if (!t.traced)
        GTEST_SKIP() << "no strace to see what is opened";
    EXPECT_EQ(t.run.exitCode, 1) << t.run.describe();
    EXPECT_EQ(t.run.errLines(),
              QStringList{QStringLiteral("tavrel-convert: slow.svg: drawing it takes too long")})
        << t.run.describe();
    EXPECT_EQ(t.run.out.size(), 3 * (240 * 64 / 4 + 1)) << t.run.describe();
    for (const QString &frame : frames)
        EXPECT_EQ(t.opened.count(frame), 1) << frame.toStdString();
}

// An SVG of `count` inline pictures, each `side` x `side` pixels.
QByteArray inlinePictures(int count, int side)
{
    const QString picture = QString::fromLatin1(flatGreyPng(side).toBase64());
    QString images;
    for (int i = 0; i < count; ++i)
        images += QStringLiteral("<image x=\"%1\" width=\"10\" height=\"10\" "
                                 "xlink:href=\"data:image/png;base64,%2\"/>")
                      .arg(i)
                      .arg(picture);
    return (QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"240\" "
                           "height=\"64\">") +
            images + QStringLiteral("</svg>"))
        .toUtf8();
}

// The program that runs under a memory limit: the sanitizers reserve terabytes of address
// space, so a sanitized build's tests run the Release build's program, or none.
QString limitedProgram()
{
    if (!kSanitized)
        return cliProgram();
    const QString release = QStringLiteral(TAVREL_RELEASE_CONVERT);
    return QFileInfo(release).isExecutable() ? release : QString();
}

// A picture past the decoder's memory is refused with that reason, whole: never drawn
// with its parts left out, never a crash. Before: 100 inline pictures of 16 megapixels
// took 6.3 GB; under a limit the SVG came out with most of them missing, exit 0.
TEST(DecoderLimitTest, APicturePastItsMemoryIsRefusedWhole)
{
    const QString program = limitedProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "the sanitizers cannot run under a memory limit, and no Release build "
                        "of tavrel-convert was named (TAVREL_RELEASE_CONVERT)";
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("inline.svg"), inlinePictures(100, 4000));
    writeTestFile(dir.path(), QStringLiteral("few.svg"), inlinePictures(3, 4000));
    writeTestFile(dir.path(), QStringLiteral("rgb16.png"), bigSixteenBitPng(false));
    struct Case
    {
        const char *picture;
        QStringList args;
        int exitCode;
        const char *says;
    };
    const Case cases[] = {
        {"inline.svg", {}, 1, "inline.svg: it needs more memory than allowed"},
        {"few.svg", {}, 0, ""},
        {"few.svg", {"--memory-limit", "40"}, 1, "few.svg: it needs more memory than allowed"},
        {"rgb16.png", {"--memory-limit", "200"}, 1, "rgb16.png: it needs more memory than allowed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.args.join(u' ').toStdString());
        // Time enough that the memory is what stops it, also on a loaded machine.
        const QStringList args = QStringList{"--time-limit", "30000"} + c.args +
                                 QStringList{QString::fromLatin1(c.picture)};
        const BoundedRun r = runBounded(program, args, dir.path(), 60s);
        ASSERT_TRUE(r.finished) << "still running after 60 s";
        EXPECT_EQ(r.signal, 0) << r.describe();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.describe();
        if (c.exitCode == 0) {
            EXPECT_EQ(r.out.size(), 240 * 64 / 4) << r.describe();
            EXPECT_TRUE(r.err.isEmpty()) << r.describe();
        } else {
            EXPECT_EQ(r.errLines(),
                      QStringList{QStringLiteral("tavrel-convert: ") + QLatin1String(c.says)})
                << r.describe();
        }
    }
}

// Large pictures in a batch share the memory. Under an address-space limit of 800 MB, of
// which the program holds about 350 MB itself, eight 4000 x 4000 pictures of 16 bits a
// channel (128 MB each decoded) on eight jobs all convert, one or two at a time; before,
// each job took its picture at once and the program aborted. A picture that cannot fit
// even alone is refused, "out of memory" with its size, and the others still convert.
TEST(MemoryLimitTest, ABatchOfLargePicturesSharesTheMemory)
{
    const QString program = limitedProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "the sanitizers cannot run under a memory limit, and no Release build "
                        "of tavrel-convert was named (TAVREL_RELEASE_CONVERT)";
    constexpr rlim_t kLimit = 800 * 1024 * 1024;
    QTemporaryDir dir;
    const QByteArray large = bigSixteenBitPng(false, 4000);
    QStringList pictures;
    for (int i = 0; i < 8; ++i) {
        pictures << QStringLiteral("large%1.png").arg(i);
        writeTestFile(dir.path(), pictures.last(), large);
    }
    const BoundedRun batch =
        runBounded(program, QStringList{"-j", "8", "--time-limit", "30000", "-o", "out"} + pictures,
                   dir.path(), 120s, kLimit);
    ASSERT_TRUE(batch.finished) << "still running after 120 s";
    EXPECT_EQ(batch.exitCode, 0) << batch.describe();
    EXPECT_TRUE(batch.err.isEmpty()) << batch.describe();
    for (const QString &p : std::as_const(pictures))
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("out/") + QFileInfo(p).completeBaseName() +
                                       QStringLiteral(".txt")))
                      .size(),
                  240 * 64 / 4)
            << p.toStdString();

    writeTestFile(dir.path(), QStringLiteral("huge.png"), bigSixteenBitPng(false));
    writeTestFile(dir.path(), QStringLiteral("small.png"), flatGreyPng(64));
    const BoundedRun mixed = runBounded(
        program, {"-j", "8", "--time-limit", "30000", "small.png", "huge.png", "large0.png"},
        dir.path(), 120s, kLimit);
    ASSERT_TRUE(mixed.finished) << "still running after 120 s";
    EXPECT_EQ(mixed.signal, 0) << mixed.describe();
    EXPECT_EQ(mixed.exitCode, 1) << mixed.describe();
    ASSERT_EQ(mixed.errLines().size(), 1) << mixed.describe();
    static const QRegularExpression says(QStringLiteral(
        "^tavrel-convert: huge\\.png: out of memory \\(converting it takes about (\\d+) MB; "
        "\\d+ MB are free\\)$"));
    const QRegularExpressionMatch m = says.match(mixed.errLines().constFirst());
    ASSERT_TRUE(m.hasMatch()) << mixed.describe();
    EXPECT_GT(m.captured(1).toInt(), 512); // its pixels alone: 8000 x 8000 x 8 bytes
    // The texts of the two others, each ending with a line break.
    EXPECT_EQ(mixed.out.size(), 2 * (240 * 64 / 4 + 1)) << mixed.describe();
}

// A file that is no picture is refused from its first bytes: a batch of large ones does
// not read them whole into memory at once.
TEST(MemoryLimitTest, LargeFilesThatAreNoPicturesAreNotReadWhole)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 15; ++i) {
        const QString name = QStringLiteral("data%1.bin").arg(i);
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
        ASSERT_TRUE(f.resize(250 * 1024 * 1024)); // sparse: no disk space
        files << name;
    }
    const BoundedRun r = runBounded(cliProgram(), QStringList{"-j", "15"} + files, dir.path(), 60s);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errLines().filter(QStringLiteral("not a picture")).size(), 15) << r.describe();
    EXPECT_LT(r.maxRssKb, 500 * 1024); // read whole, it would be 3.7 GB
}

// Large files that start as pictures, 15 at once into a folder: each is decoded from its
// file a part at a time (read whole, as before, they took 6.7 GB).
TEST(MemoryLimitTest, LargeFilesThatStartAsPicturesAreNotReadWhole)
{
    QTemporaryDir dir;
    const QByteArray starts[] = {QByteArray("\x89PNG\r\n\x1a\n"), QByteArray("\xFF\xD8\xFF\xE0"),
                                 QByteArray("GIF89a"), QByteArray("<svg ")};
    const char *suffixes[] = {"png", "jpg", "gif", "svg"};
    QStringList files;
    for (int i = 0; i < 15; ++i) {
        const QString name = QStringLiteral("big%1.%2").arg(i).arg(QLatin1String(suffixes[i % 4]));
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(starts[i % 4]);
        ASSERT_TRUE(f.resize(kLargeFileBytes)); // sparse: no disk space
        files << name;
    }
    const auto run = [&] {
        return runBounded(cliProgram(), QStringList{"-j", "15", "-o", "out"} + files, dir.path(),
                          120s, 0, false, kSanitized ? kSmallQuarantine : nullptr);
    };
    const BoundedRun r = run();
    // The same files as their first bytes alone: the program's own peak (see
    // kLargeFileGrowthKb).
    for (int i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(QFile(dir.filePath(files[i])).resize(starts[i % 4].size()));
    }
    const BoundedRun small = run();
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errLines().size(), 15) << r.describe();
    for (const QString &name : files) {
        EXPECT_EQ(r.errLines().filter(QStringLiteral("tavrel-convert: %1: ").arg(name)).size(), 1)
            << r.describe();
    }
    EXPECT_LT(r.maxRssKb, small.maxRssKb + 4 * kLargeFileGrowthKb) << small.maxRssKb;
}

// ---- writing ----

QByteArray fileOf(const QString &path)
{
    return readAll(path);
}

TEST(WriteTest, AFullDiskKeepsTheOldFileAndSaysSoOnOneLine)
{
    SmallFileSystem small(64);
    if (!small.ok())
        GTEST_SKIP() << "no small file system can be mounted here (that takes root); the "
                        "writer's seam cannot reach into a child process";
    QTemporaryDir dir;
    const QString picture = writeTestFile(dir.path(), QStringLiteral("ok.bmp"), lcdBmp());
    const QString keep = small.filePath(QStringLiteral("keep.txt"));
    const QByteArray old(3970, 'k');
    writeTestFile(small.path(), QStringLiteral("keep.txt"), old);
    // Fill what is left, so that the new text cannot be written.
    {
        QFile filler(small.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QStringList before =
        QDir(small.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const CliRun r = runCli({"--pic", "-o", keep, picture});
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    ASSERT_EQ(r.errLines().size(), 1) << r.describe();
    EXPECT_EQ(r.errLines()[0],
              QStringLiteral("tavrel-convert: cannot write %1: No space left on device").arg(keep));
    EXPECT_EQ(fileOf(keep), old);
    EXPECT_EQ(QDir(small.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              before); // no temporary file left
}

// The user the protections are tried as: this one when it is an ordinary user, else
// nobody (65534) through setpriv when the test runs as root; empty when neither can be.
struct OrdinaryUser
{
    QString program; // what runs tavrel-convert as that user
    QStringList prefix;
    uid_t uid = 0;
    gid_t gid = 0;
    QString skip; // why the test cannot run, when it cannot
};

OrdinaryUser ordinaryUser()
{
    if (::geteuid() != 0)
        return {cliProgram(), {}, ::geteuid(), ::getegid(), {}};
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return {{}, {}, 0, 0, QStringLiteral("running as root without setpriv")};
    return {setpriv,
            {"--reuid=65534", "--regid=65534", "--clear-groups", cliProgram()},
            65534,
            65534,
            {}};
}

// -o keeps what the shell's > keeps: a file the user may not write is refused, with the
// kernel's reason, and stays as it was; a replaced file keeps its owner and permissions;
// a name as long as the file system takes works.
TEST(WriteTest, TheOutputKeepsTheProtectionsTheShellKeeps)
{
    const OrdinaryUser user = ordinaryUser();
    if (!user.skip.isEmpty())
        GTEST_SKIP() << user.skip.toStdString();
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), user.uid, user.gid), 0);
    writeTestFile(dir.path(), QStringLiteral("ok.bmp"), lcdBmp());
    const QByteArray old = "old text";
    const bool root = ::geteuid() == 0; // root's own files can be made
    struct Case
    {
        const char *name;
        QString output;
        mode_t mode;
        bool ownedByRoot;    // the file belongs to root (made only when the test runs as root)
        const char *refused; // the reason, or null when the file is written
    };
    const Case cases[] = {
        {"read-only file", QStringLiteral("ro.txt"), 0444, false, "Permission denied"},
        {"root's file in the user's folder", QStringLiteral("root.txt"), 0644, true,
         "Permission denied"},
        {"root's file the user may write", QStringLiteral("shared.txt"), 0666, true,
         "it belongs to another user, whose file it would stop being (Operation not permitted)"},
        {"the user's file of mode 640", QStringLiteral("own.txt"), 0640, false, nullptr},
        {"a name of 255 bytes", QString(251, u'n') + QStringLiteral(".txt"), 0600, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ownedByRoot && !root)
            continue;
        const QString path = writeTestFile(dir.path(), c.output, old);
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        const uid_t owner = c.ownedByRoot ? 0 : user.uid;
        const gid_t group = c.ownedByRoot ? 0 : user.gid;
        ASSERT_EQ(::chown(native.constData(), owner, group), 0);
        const BoundedRun r = runBounded(
            user.program, user.prefix + QStringList{"-o", c.output, "ok.bmp"}, dir.path(), 60s);
        struct stat after = {};
        ASSERT_EQ(::stat(native.constData(), &after), 0);
        EXPECT_EQ(after.st_uid, owner);
        EXPECT_EQ(after.st_gid, group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        if (!c.refused) {
            EXPECT_EQ(r.exitCode, 0) << r.describe();
            EXPECT_EQ(fileOf(path).size(), 240 * 64 / 4);
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.describe();
            EXPECT_EQ(r.errLines(),
                      QStringList{QStringLiteral("tavrel-convert: cannot write %1: %2")
                                      .arg(c.output, QLatin1String(c.refused))})
                << r.describe();
            EXPECT_EQ(fileOf(path), old);
        }
    }
    EXPECT_TRUE(
        QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty())
        << "a temporary file is left";
}

// Root replacing another user's file keeps that user as its owner.
TEST(WriteTest, RootKeepsTheOwnerOfTheFileItReplaces)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("ok.bmp"), lcdBmp());
    const QString path = writeTestFile(dir.path(), QStringLiteral("theirs.txt"), "old");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(native.constData(), 0604), 0);
    const BoundedRun r = runBounded(cliProgram(), {"-o", "theirs.txt", "ok.bmp"}, dir.path(), 60s);
    EXPECT_EQ(r.exitCode, 0) << r.describe();
    struct stat after = {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(fileOf(path).size(), 240 * 64 / 4);
}

// A batch to a folder ended by a signal leaves none of its temporary files.
TEST(WriteTest, ABatchEndedByASignalLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    QStringList frames;
    QImage frame(240, 64, QImage::Format_RGB32);
    for (int i = 0; i < 400; ++i) {
        frame.fill(QColor(i % 256, 0, 0));
        frames << QStringLiteral("f%1.png").arg(i);
        writeTestFile(dir.path(), frames.last(), encoded(frame, "png"));
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const QString out = QStringLiteral("out%1").arg(signal);
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(cliProgram(), QStringList{"-j", "4", "-o", out} + frames);
        ASSERT_TRUE(process.waitForStarted());
        // Once the first texts are written, the signal.
        const QDir written(dir.filePath(out));
        const auto since = std::chrono::steady_clock::now();
        while (written.entryList(QDir::Files).size() < 20 &&
               std::chrono::steady_clock::now() - since < 30s)
            std::this_thread::sleep_for(1ms);
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), signal);
        EXPECT_EQ(written.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
                  QStringList())
            << "a temporary file is left";
        EXPECT_LT(written.entryList(QDir::Files).size(), frames.size()) << "all were written first";
    }
}

TEST(WriteTest, DevicesFifosAndStandardOutputAreWrittenInPlace)
{
    QTemporaryDir dir;
    const QString picture = writeTestFile(dir.path(), QStringLiteral("ok.bmp"), lcdBmp());
    const QByteArray text = runCli({picture}).out;
    ASSERT_EQ(text.size(), 240 * 64 / 4);

    // A FIFO gets the text and stays a FIFO.
    const QString fifo = dir.filePath(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray fromFifo;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            fromFifo = f.readAll();
    });
    const CliRun toFifo = runCli({"-o", fifo, picture}, 20000);
    reader.join();
    EXPECT_EQ(toFifo.exitCode, 0) << toFifo.describe();
    EXPECT_EQ(fromFifo, text);
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    const CliRun toStdout = runCli({"-o", "/dev/stdout", picture});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.describe();
    EXPECT_EQ(toStdout.out, text);

    // A device that is full: the error, and /dev/full is still the device.
    const CliRun toFull = runCli({"-o", "/dev/full", picture});
    EXPECT_EQ(toFull.exitCode, 1);
    EXPECT_EQ(toFull.errLines(),
              QStringList("tavrel-convert: cannot write /dev/full: No space left on device"));
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// ---- the command line's edges ----

struct EdgeCase
{
    const char *name;
    // The arguments; "P" stands for the picture's path, "L" for a symbolic link to it, "H"
    // for a hard link to it.
    QStringList args;
    int exitCode;
    // In the first line of standard error, {dir} standing for the test's folder; empty:
    // nothing is said.
    const char *says;
    // What standard output holds: the picture's text this many times, each with a line
    // break behind it when there are several.
    int texts;
    QStringList environment = {};
    bool pictureOnStandardInput = false;
};

class CommandLineEdgeTest : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(CommandLineEdgeTest, ArgumentsAndEnvironmentAreTheProgramsOwn)
{
    const EdgeCase &c = GetParam();
    QTemporaryDir dir;
    const QString picture = writeTestFile(dir.path(), QStringLiteral("p.bmp"), lcdBmp());
    // File names that the toolkit would have taken as its own options.
    writeTestFile(dir.path(), QStringLiteral("-reverse"), lcdBmp());
    writeTestFile(dir.path(), QStringLiteral("-session"), lcdBmp());
    writeTestFile(dir.path(), QStringLiteral("q.txt"), lcdBmp()); // a picture named .txt
    const QString link = dir.filePath(QStringLiteral("link.bmp"));
    const QString hard = dir.filePath(QStringLiteral("hard.bmp"));
    ASSERT_TRUE(QFile::link(picture, link));
    ASSERT_EQ(::link(QFile::encodeName(picture).constData(), QFile::encodeName(hard).constData()),
              0);
    const QByteArray before = readAll(picture);
    const QByteArray text = runCli({picture}).out;
    ASSERT_EQ(text.size(), 240 * 64 / 4);

    QStringList args;
    for (const QString &a : c.args)
        args << (a == u"P" ? picture : a == u"L" ? link : a == u"H" ? hard : a);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString &e : c.environment)
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
    process.setProcessEnvironment(env);
    if (c.pictureOnStandardInput)
        process.setStandardInputFile(picture);
    QElapsedTimer since;
    since.start();
    startCli(process, args);
    const CliRun r = finishCli(process, since, 30000);

    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.describe();
    if (QByteArrayView(c.says).isEmpty()) {
        EXPECT_TRUE(r.err.isEmpty()) << r.describe();
    } else {
        ASSERT_FALSE(r.errLines().isEmpty());
        const QString says =
            QString::fromLatin1(c.says).replace(QStringLiteral("{dir}"), dir.path());
        EXPECT_TRUE(r.errLines()[0].contains(says)) << r.describe();
        if (c.exitCode == 2) {
            EXPECT_EQ(r.errLines(), QStringList({r.errLines()[0], "Try 'tavrel-convert --help'."}));
        }
    }
    EXPECT_EQ(r.out, c.texts > 1 ? (text + '\n').repeated(c.texts) : text.repeated(c.texts));
    EXPECT_EQ(readAll(picture), before) << "the picture was changed";
}

const EdgeCase kEdgeCases[] = {
    {"qt_platform_option_is_an_unknown_option",
     {"-platform", "xcb", "P"},
     2,
     "Unknown option '-platform'.",
     0},
    {"qt_platform_variable_is_ignored", {"P"}, 0, "", 1, {"QT_QPA_PLATFORM=xcb"}},
    {"qt_option_names_are_pictures_after_dashes", {"--", "-reverse", "-session"}, 0, "", 2},
    {"help_all_is_not_offered", {"--help-all"}, 2, "Unknown option 'help-all'", 0},
    {"standard_input_as_picture", {"-"}, 0, "", 1, {}, true},
    {"standard_input_twice", {"-", "-"}, 2, "standard input (-) is given more than once", 0},
    {"output_dash_is_standard_output", {"-o", "-", "P"}, 0, "", 1},
    {"output_is_the_picture", {"-o", "P", "P"}, 2, "is one of the pictures", 0},
    {"output_is_a_link_to_the_picture", {"-o", "L", "P"}, 2, "is the same file as the picture", 0},
    {"output_is_a_hard_link_of_the_picture",
     {"-o", "H", "P"},
     2,
     "is the same file as the picture",
     0},
    {"output_folder_text_would_be_a_picture",
     {"-o", ".", "q.txt", "P"},
     2,
     "./q.txt is one of the pictures",
     0},
    {"empty_output", {"-o", "", "P"}, 2, "--output: the path is empty", 0},
    {"eeprom_without_pic",
     {"--eeprom", "5", "P"},
     2,
     "--eeprom has no effect without --pic or --send",
     0},
    {"buffer_and_wait_without_pic",
     {"--buffer", "64", "--wait", "#", "P"},
     2,
     "--buffer and --wait have no effect without --pic or --send",
     0},
    {"baud_and_xmit_delay_without_send",
     {"--pic", "--baud", "9600", "--xmit-delay", "30", "P"},
     2,
     "--baud and --xmit-delay have no effect without --send",
     0},
    {"handshake_without_send",
     {"--pic", "--handshake", "P"},
     2,
     "--handshake has no effect without --send",
     0},
    {"line_options_alone_need_send_not_pic",
     {"--baud", "9600", "--handshake", "P"},
     2,
     "--baud and --handshake have no effect without --send",
     0},
    {"handshake_with_display_eeprom",
     {"--display-eeprom", "5", "--send", "/dev/null", "--handshake"},
     2,
     "--handshake has no effect with --display-eeprom",
     0},
    {"picture_options_with_display_eeprom",
     {"--display-eeprom", "5", "--send", "/dev/null", "--dither", "bayer4"},
     2,
     "--dither has no effect with --display-eeprom",
     0},
    {"tone_without_a_dither",
     {"--tone", "screen", "P"},
     2,
     "--tone: sets the tone scale of --dither floyd-steinberg, bayer4 or bayer8, and no other "
     "dither follows it",
     0},
    {"tone_with_atkinson",
     {"--dither", "atkinson", "--tone", "light", "P"},
     2,
     "--tone: sets the tone scale of --dither floyd-steinberg, bayer4 or bayer8",
     0},
    {"tone_with_an_ordered_dither", {"--dither", "bayer4", "--tone", "screen", "P"}, 0, "", 1},
    {"send_to_an_empty_device_name", {"--send", "", "P"}, 2, "--send: the device name is empty", 0},
    {"send_to_a_relative_path_is_taken_as_given",
     {"--send", "sub/tty", "P"},
     1,
     "tavrel-convert: {dir}/sub/tty: cannot open the port",
     0},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLineEdgeTest, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

// A font file is a regular file within its size, read to its size and no further, and
// whole; a table is refused with its size past the pixels a table draws. Before: the
// pagemap was read to 14.6 GB, /proc/kmsg waited for ever, a file cut short gave 95
// empty glyphs and exit 0, and the 100 px table of 63,488 characters took 10 GB (under
// a limit, a crash). Each is refused at once, also under a limit of the address space.
TEST(HostileFontTest, FontFilesAndTablesPastTheirBoundsAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("font.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile huge(dir.filePath(QStringLiteral("huge.ttf")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(65 * 1024 * 1024)); // sparse
    huge.close();
    QFile terminus(QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb"));
    ASSERT_TRUE(terminus.open(QIODevice::ReadOnly)) << "Terminus is installed by scripts/deps.sh";
    const QByteArray whole = terminus.readAll();
    writeTestFile(dir.path(), QStringLiteral("cut.otb"), whole.left(whole.size() / 2));
    writeTestFile(dir.path(), QStringLiteral("cutlist.otb"), whole.left(20));
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    struct Case
    {
        QString font;
        int pixels;
        QString characters;
        QString says;
    };
    const QString cut = QStringLiteral("the font file is cut short: ");
    const Case cases[] = {
        {"/proc/self/pagemap", 16, "65",
         "the font file is empty or a file of the system without a size"},
        {"/proc/kmsg", 16, "65", "the font file is empty or a file of the system without a size"},
        {fifo, 16, "65", "not a font file but a folder or device"},
        {"/dev/zero", 16, "65", "not a font file but a folder or device"},
        {huge.fileName(), 16, "65", "the font file is larger than 64 MB"},
        {dir.filePath("cut.otb"), 16, "32-126",
         cut + "its table 'EBDT' ends at byte 378172 of 189554"},
        {dir.filePath("cutlist.otb"), 16, "32-126", cut + "its list of tables is not whole"},
        {dejavu, 100, "0x800-0xD7FF,0xE000-0xFFFF,0x10000-0x107FF",
         "a table of 63488 characters 117 rows high draws 474 million pixels; a table draws 64 "
         "million at most"},
    };
    const QString limited = limitedProgram();
    for (const Case &c : cases) {
        if (!QFileInfo::exists(c.font))
            continue; // /proc/kmsg where the kernel has none
        const QStringList args = {"--font",  c.font,      "--font-size", QString::number(c.pixels),
                                  "--chars", c.characters};
        // Under an address-space limit where the build allows one: the table is refused
        // before it takes memory.
        for (const auto &[program, addressSpace] :
             {std::pair{cliProgram(), rlim_t(0)}, std::pair{limited, rlim_t(1'500'000'000)}}) {
            if (program.isEmpty())
                continue;
            SCOPED_TRACE(c.font.toStdString() + (addressSpace ? " under 1.5 GB" : ""));
            const BoundedRun r = runBounded(program, args, dir.path(), 20s, addressSpace);
            ASSERT_TRUE(r.finished) << "still running after 20 s";
            EXPECT_EQ(r.signal, 0) << r.describe();
            EXPECT_EQ(r.exitCode, 1) << r.describe();
            EXPECT_EQ(
                r.errLines(),
                QStringList{QStringLiteral("tavrel-convert: --font %1: %2").arg(c.font, c.says)})
                << r.describe();
            EXPECT_LT(r.seconds, 5.0) << r.describe();
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
}

} // namespace

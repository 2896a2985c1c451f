// Decoding pictures of every kind, with the guard against bad and oversized input.
#include "encodedpicture.h"
#include "picture/decodechild.h"
#include "picture/greypicture.h"
#include "picture/lightpicture.h"
#include "picture/picturedecode.h"
#include "picture/pictureimport.h"
#include "picture/pnggamma.h"
#include "picture/svgdraw.h"
#include "picture/svgguard.h"
#include "picture/tiffpages.h"
#include "pngclaiming.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace picture;

namespace {

bool hasFormat(const char *format)
{
    return QImageReader::supportedImageFormats().contains(format);
}

// Whether a table row that needs a plugin can run: SVG is part of the build's packages and
// must be there; WebP and TIFF rows are left out where their plugin is not installed.
bool pluginReady(const char *needs, const char *label)
{
    if (!needs || hasFormat(needs))
        return true;
    if (QByteArray(needs) == "svg")
        ADD_FAILURE() << "no svg image plugin (qt6-svg-dev) for: " << label;
    else
        ::testing::Test::RecordProperty(label, "left out: no image plugin");
    return false;
}

// Black left half, white right half.
QImage halfBlack(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::black);
    return image;
}

// A photo-like picture, so that compressed files have data worth cutting.
QImage gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, Qt::darkBlue);
    g.setColorAt(0.5, Qt::yellow);
    g.setColorAt(1, Qt::darkRed);
    painter.fillRect(image.rect(), g);
    painter.setPen(Qt::black);
    for (int x = 0; x < size.width(); x += 7)
        painter.drawLine(x, 0, size.width() - x, size.height());
    return image;
}

// A GIF of the picture's halves, written by hand (Qt reads GIF but does not write it).
// LZW with 2-bit pixels: a clear code before every two codes keeps every code 3 bits.
QByteArray halfBlackGif(QSize size)
{
    QByteArray g("GIF89a");
    auto le16 = [&g](int v) {
        g.append(char(v & 255));
        g.append(char(v >> 8));
    };
    le16(size.width());
    le16(size.height());
    g.append(char(0x81)); // global colour table of 4 entries
    g.append(2, '\0');
    g.append("\x00\x00\x00\xff\xff\xff\xff\x00\x00\x00\x00\xff", 12);
    g.append(char(0x2C));
    le16(0);
    le16(0);
    le16(size.width());
    le16(size.height());
    g.append('\0');
    g.append(char(2)); // LZW minimum code size
    QByteArray bits;
    unsigned pending = 0;
    int pendingBits = 0;
    auto put = [&](unsigned code) {
        pending |= code << pendingBits;
        pendingBits += 3;
        while (pendingBits >= 8) {
            bits.append(char(pending & 255));
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    for (int i = 0; i < size.width() * size.height(); ++i) {
        if (i % 2 == 0)
            put(4); // clear
        put(i % size.width() < size.width() / 2 ? 0 : 1);
    }
    put(5); // end of information
    if (pendingBits > 0)
        bits.append(char(pending & 255));
    for (int at = 0; at < bits.size(); at += 255) {
        const QByteArray block = bits.mid(at, 255);
        g.append(char(block.size()));
        g.append(block);
    }
    g.append('\0');
    g.append(char(0x3B));
    return g;
}

QByteArray bmpClaimingWidth(int width)
{
    QByteArray bmp = encoded(halfBlack({2, 2}), "bmp");
    qToLittleEndian<qint32>(width, bmp.data() + 18);
    return bmp;
}

// The JPEG with an orientation tag: 6 shows the stored picture turned 90 degrees clockwise.
QByteArray withOrientation(QByteArray jpeg, int orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0"           // little-endian TIFF header, first directory at 8
                    "\x01\0"                    // one entry
                    "\x12\x01\x03\0\x01\0\0\0", // orientation, SHORT, count 1
                    18);
    tiff.append(char(orientation));
    tiff.append(7, '\0'); // rest of the value, no next directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((exif.size() + 2) >> 8));
    segment.append(char((exif.size() + 2) & 255));
    jpeg.insert(2, segment + exif);
    return jpeg;
}

const char kSvg[] = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                    "<rect x='0' y='0' width='40' height='20' fill='white'/>"
                    "<rect x='0' y='0' width='20' height='20' fill='black'/></svg>";

class PictureDecode : public ::testing::Test
{
protected:
    // Writes the bytes to a file of the folder; returns its path.
    QString saved(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

int greyAt(const QImage &image, double fx, double fy)
{
    return qGray(image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1))));
}

} // namespace

TEST_F(PictureDecode, BadInputGivesAnErrorAndNoPicture)
{
    const QImage photo = gradient({120, 80});
    const QByteArray png = encoded(photo, "png");
    const QByteArray jpeg = encoded(photo, "jpeg");
    const QByteArray bmp = encoded(photo, "bmp");
    const QByteArray pgm = encoded(photo, "pgm");
    const QByteArray gif = halfBlackGif({120, 80});
    struct Case
    {
        const char *label;
        QByteArray bytes;
        const char *needs; // the plugin the case needs, or nullptr
    };
    const std::vector<Case> cases = {
        {"not a picture", "just some text, no picture in here\n", nullptr},
        {"empty", QByteArray(), nullptr},
        {"truncated PNG", png.left(png.size() / 2), nullptr},
        {"truncated JPEG", jpeg.left(jpeg.size() * 3 / 5), nullptr},
        {"JPEG without its end marker", jpeg.left(jpeg.size() - 2), nullptr},
        {"truncated BMP", bmp.left(bmp.size() * 3 / 5), nullptr},
        {"truncated GIF", gif.left(gif.size() * 3 / 5), nullptr},
        {"truncated PGM", pgm.left(pgm.size() / 2), nullptr},
        {"PNG header claims 20000 x 20000", pngClaiming(20000, 20000), nullptr},
        {"PNG header claims 10000 x 8000 (80 megapixels)", pngClaiming(10000, 8000), nullptr},
        {"BMP header claims 20000 wide", bmpClaimingWidth(20000), nullptr},
        {"PNG signature only", png.left(8), nullptr},
        {"broken SVG", QByteArray(kSvg).left(90), "svg"},
        {"truncated WebP", encoded(photo, "webp").left(200), "webp"},
        {"truncated TIFF", encoded(photo, "tiff").left(2000), "tiff"},
    };
    for (const Case &c : cases) {
        if (!pluginReady(c.needs, c.label))
            continue;
        const DecodedPicture fromData = decodePictureData(c.bytes, {256, 128}, Fit::Inside);
        EXPECT_TRUE(fromData.image.isNull()) << c.label;
        EXPECT_FALSE(fromData.status.ok()) << c.label;
        const DecodedPicture fromFile =
            decodePicture(saved(QStringLiteral("bad.png"), c.bytes), {256, 128}, Fit::Inside);
        EXPECT_TRUE(fromFile.image.isNull()) << c.label;
        EXPECT_TRUE(fromFile.status.error().contains(QLatin1String("bad.png")))
            << c.label << ": " << fromFile.status.error().toStdString();
        const DecodedPicture named =
            decodeNamedPictureData(c.bytes, QStringLiteral("named.png"), {256, 128}, Fit::Inside);
        EXPECT_TRUE(named.image.isNull()) << c.label;
        EXPECT_TRUE(named.status.error().contains(QLatin1String("named.png")))
            << c.label << ": " << named.status.error().toStdString();
    }
}

TEST_F(PictureDecode, FileErrorsNameTheFile)
{
    // A pipe with a writer held open: a guard that opened it would not block, it would
    // find it empty.
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int pipeWriter = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(pipeWriter, 0);
    // Sparse: larger than any picture file, without the disk space.
    const QString oversized = saved(QStringLiteral("oversized.bmp"), QByteArray("BM"));
    ASSERT_TRUE(QFile(oversized).resize(kMaxPictureFileBytes + 1));
    struct Case
    {
        QString path;
        const char *says;
        bool beforeDecoding; // refused by readPictureFile() as well
    };
    const Case cases[] = {
        {QString(), "no picture file", true},
        {m_dir.path(), ": a folder", true},
        {m_dir.filePath(QStringLiteral("missing.png")), "missing.png: No such file", true},
        {saved(QStringLiteral("empty.jpg"), {}), "empty.jpg: the file is empty", true},
        {pipe, "pipe.png: not a regular file", true},
        {QStringLiteral("/dev/zero"), "zero: not a regular file", true},
        {oversized, "oversized.bmp: too large for a picture file (256 MB; at most 256 MB)", true},
        {saved(QStringLiteral("huge.png"), pngClaiming(20000, 20000)), "huge.png: too large",
         false},
    };
    for (const Case &c : cases) {
        const DecodedPicture d = decodePicture(c.path, {128, 64}, Fit::Inside);
        EXPECT_TRUE(d.image.isNull()) << c.says;
        EXPECT_TRUE(d.status.error().contains(QLatin1String(c.says)))
            << d.status.error().toStdString();
        const common::Result<QByteArray> read = readPictureFile(c.path);
        EXPECT_EQ(read.ok(), !c.beforeDecoding) << c.says;
        if (c.beforeDecoding) { // the same reason, the file named as the path gives it
            const qsizetype nameEnd = d.status.error().indexOf(QLatin1String(": "));
            EXPECT_EQ(read.error(),
                      nameEnd < 0 ? d.status.error() : c.path + d.status.error().mid(nameEnd));
        }
    }
    ::close(pipeWriter);
    EXPECT_TRUE(checkPicture(QImage()).image.isNull());
    EXPECT_FALSE(checkPicture(QImage()).status.ok());
    EXPECT_FALSE(checkPicture(QImage(20000, 1, QImage::Format_Mono)).status.ok());
    EXPECT_TRUE(checkPicture(QImage(16384, 1, QImage::Format_Mono)).status.ok());
}

TEST_F(PictureDecode, EveryFormatMadeInCodeDecodes)
{
    const QSize size(40, 20);
    const QImage picture = halfBlack(size);
    struct Case
    {
        const char *label;
        QByteArray bytes;
        const char *needs;
    };
    const std::vector<Case> cases = {
        {"PNG", encoded(picture, "png"), nullptr},  {"JPEG", encoded(picture, "jpeg"), nullptr},
        {"BMP", encoded(picture, "bmp"), nullptr},  {"PGM", encoded(picture, "pgm"), nullptr},
        {"PBM", encoded(picture, "pbm"), nullptr},  {"PPM", encoded(picture, "ppm"), nullptr},
        {"GIF", halfBlackGif(size), nullptr},       {"SVG", kSvg, "svg"},
        {"WebP", encoded(picture, "webp"), "webp"}, {"TIFF", encoded(picture, "tiff"), "tiff"},
    };
    for (const Case &c : cases) {
        if (!pluginReady(c.needs, c.label))
            continue;
        for (bool viaFile : {false, true}) {
            const DecodedPicture d = viaFile
                                         ? decodePicture(saved(QStringLiteral("good.bin"), c.bytes),
                                                         {128, 64}, Fit::Original)
                                         : decodePictureData(c.bytes, {128, 64}, Fit::Original);
            ASSERT_TRUE(d.status.ok()) << c.label << ": " << d.status.error().toStdString();
            EXPECT_EQ(d.image.size(), size) << c.label;
            EXPECT_LT(greyAt(d.image, 0.2, 0.5), 40) << c.label;
            EXPECT_GT(greyAt(d.image, 0.8, 0.5), 215) << c.label;
        }
    }
}

// A picture that decodesAlikeForEveryPlacement() says serves every placement decodes to
// the same pixels for every fit and turn (the import dialog decodes it once for all);
// a JPEG and an SVG, which decode at the size a placement needs, do not say so.
TEST_F(PictureDecode, OnlyAPictureThatDecodesAlikeForEveryPlacementSaysSo)
{
    const QImage picture = halfBlack({900, 500});
    struct Case
    {
        const char *label;
        QByteArray bytes;
        bool alike;
        const char *needs;
    };
    const std::vector<Case> cases = {
        {"PNG", encoded(picture, "png"), true, nullptr},
        {"BMP", encoded(picture, "bmp"), true, nullptr},
        {"PGM", encoded(picture, "pgm"), true, nullptr},
        {"GIF", halfBlackGif({900, 500}), true, nullptr},
        {"TIFF", encoded(picture, "tiff"), true, "tiff"},
        {"WebP", encoded(picture, "webp"), true, "webp"},
        {"JPEG", encoded(picture, "jpeg"), false, nullptr},
        {"SVG", kSvg, false, "svg"},
        {"unknown", "no picture", false, nullptr},
    };
    for (const Case &c : cases) {
        if (!pluginReady(c.needs, c.label))
            continue;
        EXPECT_EQ(decodesAlikeForEveryPlacement(c.bytes.left(64)), c.alike) << c.label;
        if (!c.alike)
            continue;
        const QImage whole = decodePictureData(c.bytes, {128, 64}, Fit::Original).image;
        ASSERT_FALSE(whole.isNull()) << c.label;
        for (Fit fit : {Fit::Inside, Fit::FillCrop, Fit::Stretch})
            for (Rotation rotation : {Rotation::By0, Rotation::By90}) {
                Placement placement(fit);
                placement.orientation.rotation = rotation;
                EXPECT_EQ(decodePictureData(c.bytes, {128, 64}, placement).image, whole)
                    << c.label << " fit " << int(fit) << " turn " << int(rotation);
            }
    }
}

// Noise, so that every format's file is larger than the first bytes that are read with
// it: such a file is decoded from the open file, not from memory.
QImage noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y,
                           qRgb(int(state >> 24), int((state >> 16) & 255), int(state & 255)));
        }
    return image;
}

// The child's pixels are those this process decodes: format, colour table, colour space,
// frames and notes, from bytes and from a file read a part at a time.
TEST_F(PictureDecode, TheChildGivesWhatThisProcessDecodes)
{
    QImage palette = halfBlack({30, 12}).convertToFormat(QImage::Format_Indexed8);
    QImage wideGamut = noise({300, 300});
    wideGamut.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QByteArray linkedSvg = "<svg xmlns='http://www.w3.org/2000/svg' "
                                 "xmlns:xlink='http://www.w3.org/1999/xlink' width='20' "
                                 "height='10'><image xlink:href='other.png' width='5' "
                                 "height='5'/><rect width='10' height='10'/></svg>";
    struct Case
    {
        const char *label;
        QByteArray bytes;
        const char *needs;
    };
    const std::vector<Case> cases = {
        {"PNG of a palette", encoded(palette, "png"), nullptr},
        {"PNG in another colour space, larger than its first bytes", encoded(wideGamut, "png"),
         nullptr},
        {"JPEG larger than its first bytes", encoded(noise({400, 300}), "jpeg"), nullptr},
        {"GIF of frames", halfBlackGif({40, 20}), nullptr},
        {"SVG with a link", linkedSvg, "svg"},
        {"SVG", kSvg, "svg"},
    };
    for (const Case &c : cases) {
        if (!pluginReady(c.needs, c.label))
            continue;
        const QString path = saved(QStringLiteral("child.bin"), c.bytes);
        for (const Placement placement : {Placement(Fit::Original), Placement(Fit::Inside)}) {
            const DecodeRequest request{
                path, {}, QStringLiteral("child.bin"), {128, 64}, placement};
            const DecodedPicture here = decodeHere(request);
            ASSERT_TRUE(here.status.ok()) << c.label << ": " << here.status.error().toStdString();
            for (const DecodedPicture &child : {decodePicture(path, {128, 64}, placement),
                                                decodePictureData(c.bytes, {128, 64}, placement)}) {
                ASSERT_TRUE(child.status.ok())
                    << c.label << ": " << child.status.error().toStdString();
                EXPECT_EQ(child.image.format(), here.image.format()) << c.label;
                EXPECT_EQ(child.image, here.image) << c.label;
                EXPECT_EQ(child.image.colorTable(), here.image.colorTable()) << c.label;
                EXPECT_EQ(child.image.colorSpace(), here.image.colorSpace()) << c.label;
                EXPECT_EQ(child.frameCount, here.frameCount) << c.label;
                EXPECT_EQ(child.notes, here.notes) << c.label;
            }
        }
    }
}

// A picture told ahead is decoded as soon as the picture before it is answered, while
// the thread does other work; only an equal request takes its answer, which is not late
// when it was ready before the thread asked, and one still drawing past its time is
// stopped at once.
TEST_F(PictureDecode, APictureDecodedAheadGoesToItsOwnRequestOnly)
{
    using namespace std::chrono_literals;
    // Its pixels fill more than a pipe holds: the child waits for the thread to read them.
    const QImage before = halfBlack({512, 512});
    const QImage other = noise({12, 10});
    const QString path = saved(QStringLiteral("next.png"), encoded(before, "png"));
    const auto ofFile = [&] {
        return DecodeRequest{path, {}, QStringLiteral("next.png"), {128, 64}, Fit::Original};
    };
    const auto ofBytes = [](const QByteArray &bytes) {
        return DecodeRequest{{}, bytes, QStringLiteral("b.png"), {128, 64}, Fit::Original};
    };
    const DecodeRequest first = ofBytes(encoded(halfBlack({8, 8}), "png"));
    const DecodeRequest unlike = ofBytes(encoded(other, "png"));
    // 2,000 letters far larger than the picture: each takes long to draw.
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" "
                                 "height=\"64\">");
    for (int i = 0; i < 2'000; ++i)
        svg += QStringLiteral("<text x=\"-%1\" y=\"%2\" font-size=\"20000\">&#x263A;&#x263A;"
                              "&#x263A;&#x263A;</text>")
                   .arg(6'666 + i % 50)
                   .arg(10'000 + i % 30);
    const DecodeRequest slow = ofBytes((svg + QStringLiteral("</svg>")).toUtf8());
    std::thread([&] {
        setDecodeLimits({300, 512});
        decodeNextInChild(ofFile());
        ASSERT_TRUE(decodeInChild(first).status.ok());
        std::this_thread::sleep_for(600ms);
        // Read by the child before the file changed, and past its time only for waiting.
        saved(QStringLiteral("next.png"), encoded(other, "png"));
        const DecodedPicture ahead = decodeInChild(ofFile());
        ASSERT_TRUE(ahead.status.ok()) << ahead.status.error().toStdString();
        EXPECT_EQ(
            ahead.image,
            decodeHere(DecodeRequest{{}, encoded(before, "png"), {}, {128, 64}, Fit::Original})
                .image);

        decodeNextInChild(ofFile());
        ASSERT_TRUE(decodeInChild(first).status.ok());
        const DecodedPicture notAhead = decodeInChild(unlike);
        ASSERT_TRUE(notAhead.status.ok()) << notAhead.status.error().toStdString();
        EXPECT_EQ(notAhead.image, decodeHere(unlike).image);

        if (hasFormat("svg")) {
            decodeNextInChild(slow);
            ASSERT_TRUE(decodeInChild(first).status.ok());
            std::this_thread::sleep_for(400ms);
            const auto asked = std::chrono::steady_clock::now();
            const DecodedPicture late = decodeInChild(slow);
            EXPECT_LT(std::chrono::steady_clock::now() - asked, 250ms);
            EXPECT_EQ(late.status.error(), QStringLiteral("b.png: drawing it takes too long"));
        }
        setDecodeLimits({});
    }).join();
}

// Without its decoder, a picture is refused with the reason; the thread's next picture
// tries again.
TEST_F(PictureDecode, AMissingDecoderIsAnError)
{
    const QByteArray png = encoded(halfBlack({8, 8}), "png");
    std::thread([&] {
        setDecoderProgram(m_dir.filePath(QStringLiteral("no-such-decoder")));
        const DecodedPicture missing =
            decodeNamedPictureData(png, QStringLiteral("a.png"), {128, 64}, Fit::Original);
        setDecoderProgram({});
        EXPECT_FALSE(missing.status.ok());
        EXPECT_TRUE(missing.status.error().startsWith(
            QLatin1String("a.png: cannot start the picture decoder")))
            << missing.status.error().toStdString();
        const DecodedPicture found =
            decodeNamedPictureData(png, QStringLiteral("a.png"), {128, 64}, Fit::Original);
        EXPECT_TRUE(found.status.ok()) << found.status.error().toStdString();
    }).join();
}

// The PNG with a chunk inserted before its first IDAT.
QByteArray pngWithChunkBeforeData(const QByteArray &png, const QByteArray &chunk)
{
    QByteArray out = png;
    out.insert(out.indexOf("IDAT") - 4, chunk);
    return out;
}

// A file larger than the first bytes read with it is decoded from the open file, a part
// at a time: the same picture, the same colour space and frames, and the same refusals,
// as from its bytes.
TEST_F(PictureDecode, ALargeFileDecodesFromTheFileAsFromItsBytes)
{
    const QImage photo = noise({512, 384});
    const QByteArray png = encoded(photo, "png");
    const QByteArray jpeg = encoded(photo, "jpeg");
    const QByteArray bmp = encoded(photo, "bmp");
    const QByteArray gif = halfBlackGif({640, 400});
    const QByteArray srgbGamma = pngWithGamma(png, 45455);
    // A long text chunk puts the colour chunk that follows it past the first bytes.
    const QByteArray farSrgb = pngWithChunkBeforeData(
        srgbGamma, pngChunk("tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(80'000, 'x')) +
                       pngChunk("sRGB", QByteArray(1, '\0')));
    const QByteArray farText = pngWithChunkBeforeData(
        srgbGamma, pngChunk("tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(80'000, 'x')));
    const QByteArray svg =
        QByteArray(kSvg).replace("</svg>", "<!--" + QByteArray(100'000, 'c') + "--></svg>");
    struct Case
    {
        const char *label;
        QByteArray bytes;
        const char *needs;
        bool decodes;
    };
    const std::vector<Case> cases = {
        {"PNG", png, nullptr, true},
        {"PNG, gamma 1/2.2", srgbGamma, nullptr, true},
        {"PNG, gamma 1/2.2 and an sRGB chunk far in", farSrgb, nullptr, true},
        {"PNG, gamma 1/2.2 far in", farText, nullptr, true},
        {"JPEG", jpeg, nullptr, true},
        {"BMP", bmp, nullptr, true},
        {"GIF", gif, nullptr, true},
        {"PGM", encoded(photo, "pgm"), nullptr, true},
        {"SVG", svg, "svg", true},
        {"TIFF", encoded(photo, "tiff"), "tiff", true},
        {"WebP", encoded(photo, "webp"), "webp", true},
        {"truncated PNG", png.left(png.size() * 3 / 5), nullptr, false},
        {"truncated JPEG", jpeg.left(jpeg.size() * 3 / 5), nullptr, false},
        {"JPEG without its end marker", jpeg.left(jpeg.size() - 2), nullptr, false},
        {"JPEG header and zeros", QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(200'000, '\0'),
         nullptr, false},
        {"truncated BMP", bmp.left(bmp.size() * 3 / 5), nullptr, false},
        {"truncated GIF", gif.left(gif.size() * 3 / 5), nullptr, false},
        {"GIF header and zeros", QByteArray("GIF89a") + QByteArray(200'000, '\0'), nullptr, false},
        {"PNG signature and zeros", png.left(8) + QByteArray(200'000, '\0'), nullptr, false},
        {"SVG larger than its bound", "<svg>" + QByteArray(int(kMaxSvgBytes), ' ') + "</svg>",
         "svg", false},
        {"not a picture", QByteArray(200'000, 'z'), nullptr, false},
    };
    for (const Case &c : cases) {
        if (!pluginReady(c.needs, c.label))
            continue;
        ASSERT_GT(c.bytes.size(), kPictureStartBytes) << c.label;
        const QString name = QStringLiteral("large.bin");
        const DecodedPicture fromBytes =
            decodeNamedPictureData(c.bytes, name, {128, 64}, Fit::Original);
        const DecodedPicture fromFile =
            decodePicture(saved(name, c.bytes), {128, 64}, Fit::Original);
        EXPECT_EQ(fromFile.status.error(), fromBytes.status.error()) << c.label;
        EXPECT_EQ(fromFile.image, fromBytes.image) << c.label;
        EXPECT_EQ(fromFile.image.colorSpace(), fromBytes.image.colorSpace()) << c.label;
        EXPECT_EQ(fromFile.frameCount, fromBytes.frameCount) << c.label;
        EXPECT_EQ(fromFile.status.ok(), c.decodes)
            << c.label << ": " << fromFile.status.error().toStdString();
        const common::Result<PictureFile> opened = openPictureFile(m_dir.filePath(name));
        ASSERT_TRUE(opened.ok()) << c.label;
        EXPECT_FALSE(opened.value().whole) << c.label;
        EXPECT_EQ(opened.value().start, c.bytes.left(kPictureStartBytes)) << c.label;
    }
    // The colour space the gamma chunk gives is found in the file, near and far.
    EXPECT_EQ(decodePicture(saved(QStringLiteral("g.png"), farText), {8, 8}, Fit::Original)
                  .image.colorSpace()
                  .transferFunction(),
              QColorSpace::TransferFunction::SRgb);
}

// The decoders average gamma-encoded values when they shrink, so only a JPEG is shrunk,
// in light as it is decoded, and only while half is still the size the placement needs;
// the rest of the shrink is the picture library's, in linear light.
TEST_F(PictureDecode, DecodesSmallerOnlyWhereThatKeepsTheQuality)
{
    const QImage large = halfBlack({2000, 1000});
    const QByteArray jpeg = encoded(large, "jpeg");
    const QSize hugeSize(4000, 2100);
    ASSERT_GT(qint64(hugeSize.width()) * hugeSize.height(), kMaxWholeJpegPixels);
    const QByteArray hugeJpeg = encoded(halfBlack(hugeSize), "jpeg");
    const QByteArray smallJpeg = encoded(halfBlack({600, 300}), "jpeg");
    const QByteArray png = encoded(large, "png");
    const QByteArray smallPng = encoded(halfBlack({40, 20}), "png");
    const QByteArray svg(kSvg);
    struct Case
    {
        const char *label;
        const QByteArray &bytes;
        QSize lcd;
        Fit fit;
        Rotation rotation;
        QSize expected;
    };
    const Case cases[] = {
        {"huge JPEG", hugeJpeg, {256, 128}, Fit::Inside, Rotation::By0, {250, 132}},
        {"huge JPEG", hugeJpeg, {128, 128}, Fit::FillCrop, Rotation::By0, {250, 132}},
        {"huge JPEG", hugeJpeg, {240, 64}, Fit::Stretch, Rotation::By90, {500, 263}},
        {"huge JPEG", hugeJpeg, {256, 128}, Fit::Original, Rotation::By0, {4000, 2100}},
        {"JPEG", jpeg, {256, 128}, Fit::Inside, Rotation::By0, {500, 250}},
        {"JPEG", jpeg, {240, 64}, Fit::Stretch, Rotation::By90, {500, 250}},
        {"JPEG", jpeg, {256, 128}, Fit::Original, Rotation::By0, {2000, 1000}},
        {"small JPEG half as large still fills",
         smallJpeg,
         {256, 128},
         Fit::FillCrop,
         Rotation::By0,
         {300, 150}},
        // Turned a quarter, the fill needs 256 x 512 of the turned picture: more than half.
        {"small JPEG turned", smallJpeg, {256, 128}, Fit::FillCrop, Rotation::By90, {600, 300}},
        {"PNG", png, {128, 32}, Fit::Inside, Rotation::By0, {2000, 1000}},
        {"PNG", png, {128, 32}, Fit::Original, Rotation::By0, {2000, 1000}},
        {"small PNG is not enlarged", smallPng, {256, 128}, Fit::Inside, Rotation::By0, {40, 20}},
        {"SVG renders at the LCD's scale", svg, {256, 128}, Fit::Inside, Rotation::By0, {256, 128}},
        {"SVG turned renders at the turned scale",
         svg,
         {256, 128},
         Fit::Inside,
         Rotation::By90,
         {128, 64}},
        {"SVG at its own size", svg, {256, 128}, Fit::Original, Rotation::By0, {40, 20}},
    };
    for (const Case &c : cases) {
        if (c.bytes == svg && !pluginReady("svg", c.label))
            continue;
        Placement placement(c.fit);
        placement.orientation.rotation = c.rotation;
        const DecodedPicture d = decodePictureData(c.bytes, c.lcd, placement);
        ASSERT_TRUE(d.status.ok()) << c.label << ": " << d.status.error().toStdString();
        EXPECT_EQ(d.image.size(), c.expected) << c.label << " fit " << int(c.fit);
        EXPECT_LT(greyAt(d.image, 0.2, 0.5), 40) << c.label;
        EXPECT_GT(greyAt(d.image, 0.8, 0.5), 215) << c.label;
    }
}

TEST_F(PictureDecode, OrientationTagTurnsThePhoto)
{
    // Stored 200 x 100 with black on the left; the tag shows it turned clockwise: 100 x 200
    // with black on top.
    QImage stored(200, 100, QImage::Format_RGB32);
    stored.fill(Qt::white);
    QPainter(&stored).fillRect(0, 0, 40, 100, Qt::black);
    const QByteArray jpeg = withOrientation(encoded(stored, "jpeg"), 6);
    for (Fit fit : {Fit::Original, Fit::Inside}) {
        const DecodedPicture d = decodePictureData(jpeg, {128, 64}, fit);
        ASSERT_TRUE(d.status.ok()) << d.status.error().toStdString();
        // Fit inside needs 32 x 64: the JPEG is halved.
        EXPECT_EQ(d.image.size(), fit == Fit::Original ? QSize(100, 200) : QSize(50, 100));
        EXPECT_LT(greyAt(d.image, 0.5, 0.05), 40);
        EXPECT_GT(greyAt(d.image, 0.5, 0.9), 215);
    }
}

// Every orientation tag turns a JPEG that is shrunk as it is decoded as the image plugin
// turns the whole picture: the same pixels as the whole decode, turned and halved.
TEST_F(PictureDecode, OrientationTagsTurnAShrunkJpegAsTheWholeOne)
{
    QImage stored(160, 96, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x)
            stored.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 95, 128));
    QPainter(&stored).fillRect(0, 0, 40, 24, Qt::black);
    for (int tag = 1; tag <= 8; ++tag) {
        const QByteArray jpeg = withOrientation(encoded(stored, "jpeg"), tag);
        const DecodedPicture whole = decodePictureData(jpeg, {40, 40}, Fit::Original);
        const DecodedPicture shrunk = decodePictureData(jpeg, {40, 40}, Fit::Inside);
        ASSERT_TRUE(whole.status.ok() && shrunk.status.ok()) << tag;
        const QImage want = halvedInLight(halvedInLight(whole.image));
        ASSERT_EQ(shrunk.image.size(), want.size()) << tag;
        long total = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                total += std::abs(qGray(shrunk.image.pixel(x, y)) - qGray(want.pixel(x, y)));
        EXPECT_LT(double(total) / (want.width() * want.height()), 1.0) << tag;
    }
}

// Level 20 of a PNG with a gAMA chunk only: 1/2.2 (45455) stands for sRGB, as browsers
// take it, and the level stays; another gamma is a curve of its own, converted to sRGB.
TEST_F(PictureDecode, GammaOfOneOverTwoPointTwoIsSrgb)
{
    QImage dark(8, 8, QImage::Format_RGB32);
    dark.fill(qRgb(20, 20, 20));
    const QByteArray plain = encoded(dark, "png");
    struct Case
    {
        quint32 gamma;
        int low;
        int high;
    };
    const Case cases[] = {
        {45455, 20, 20},  {45454, 20, 20}, {45456, 20, 20},
        {50000, 16, 19},  // a pure 2.0 curve: a little darker than sRGB in the shadows
        {100000, 70, 90}, // 1.0: the value is the light
    };
    for (const Case &c : cases) {
        const DecodedPicture d =
            decodePictureData(pngWithGamma(plain, c.gamma), {8, 8}, Fit::Original);
        ASSERT_TRUE(d.status.ok()) << d.status.error().toStdString();
        const GreyPicture grey = prepareGrey(d.image, {8, 8}, Fit::Original);
        EXPECT_GE(grey.level(4, 4), c.low) << c.gamma;
        EXPECT_LE(grey.level(4, 4), c.high) << c.gamma;
    }
    // With an sRGB chunk beside it, the gAMA chunk says nothing more.
    EXPECT_TRUE(pngGammaMeansSrgb(pngWithGamma(plain, 45455)));
    EXPECT_FALSE(pngGammaMeansSrgb(pngWithGamma(plain, 50000)));
    EXPECT_FALSE(pngGammaMeansSrgb(plain));
    QByteArray withSrgb = pngWithGamma(plain, 45455);
    withSrgb.insert(withSrgb.indexOf("gAMA") - 4, QByteArray::fromHex("00000001") + "sRGB" +
                                                      QByteArray(1, '\0') +
                                                      QByteArray::fromHex("aece1ce9"));
    EXPECT_FALSE(pngGammaMeansSrgb(withSrgb));
    EXPECT_FALSE(pngGammaMeansSrgb(QByteArray("\x89PNG\r\n\x1a\n", 8) + "broken"));
}

// Of an animation the first frame is taken, and the frames are counted.
TEST_F(PictureDecode, AnAnimatedGifGivesItsFirstFrame)
{
    struct Case
    {
        QList<bool> frames;
        QRgb first;
    };
    const Case cases[] = {
        {{true, false, false}, 0xFF000000}, {{false, true}, 0xFFFFFFFF}, {{true}, 0xFF000000}};
    for (const Case &c : cases) {
        const DecodedPicture d = decodePictureData(animatedGif(c.frames), {128, 64}, Fit::Inside);
        ASSERT_TRUE(d.status.ok()) << d.status.error().toStdString();
        EXPECT_EQ(d.frameCount, c.frames.size());
        EXPECT_EQ(d.image.pixel(0, 0), c.first);
        ImportOptions options;
        options.fit = Fit::Stretch;
        const ImportResult r =
            importPictureData(animatedGif(c.frames), QStringLiteral("a.gif"), {128, 64}, options);
        EXPECT_EQ(r.frameCount, c.frames.size());
        EXPECT_EQ(r.image.pixel(64, 32), c.first);
    }
    EXPECT_EQ(
        decodePictureData(encoded(halfBlack({20, 10}), "png"), {128, 64}, Fit::Inside).frameCount,
        1);
}

// Pictures of several frames, pages or icons, made by hand. Each frame is a grey picture
// (Format_Grayscale8); `cutAt` gives each frame's data cut to that many bytes (or codes,
// for a GIF), -1 leaving it whole.
QImage checkers(QSize size, bool inverse)
{
    QImage image(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.scanLine(y)[x] = uchar(((x / 8 + y / 8) % 2 == 0) != inverse ? 0 : 255);
    return image;
}

// A GIF of grey frames, every pixel a literal code of 9 bits (a clear code every 250
// codes keeps the width); a cut frame's codes end early with the end code.
QByteArray greyGif(const QList<QImage> &frames, const QList<int> &cutAt)
{
    const QSize size = frames.first().size();
    QByteArray g("GIF89a");
    const auto le16 = [&g](int v) { g += char(v & 255), g += char(v >> 8); };
    le16(size.width());
    le16(size.height());
    g += QByteArray::fromHex("f70000"); // a global table of 256 colours
    for (int i = 0; i < 256; ++i)
        g += QByteArray(3, char(i));
    for (qsizetype f = 0; f < frames.size(); ++f) {
        g += QByteArray::fromHex("21f904000a000000");
        g += char(0x2C);
        le16(0), le16(0), le16(size.width()), le16(size.height());
        g += '\0';
        g += char(8);
        QByteArray bits;
        quint32 pending = 0;
        int pendingBits = 0;
        const auto put = [&](unsigned code) {
            pending |= code << pendingBits;
            for (pendingBits += 9; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
                bits += char(pending & 255);
        };
        const QImage &frame = frames[f];
        const int codes = cutAt[f] >= 0 ? cutAt[f] : size.width() * size.height();
        for (int i = 0; i < codes; ++i) {
            if (i % 250 == 0)
                put(256);
            put(frame.constScanLine(i / size.width())[i % size.width()]);
        }
        put(257);
        if (pendingBits > 0)
            bits += char(pending & 255);
        for (qsizetype at = 0; at < bits.size(); at += 255)
            g += char(std::min<qsizetype>(255, bits.size() - at)) + bits.mid(at, 255);
        g += '\0';
    }
    return g + ';';
}

// A TIFF of grey pages, uncompressed, the directories first and then the pages' strips;
// a cut page ends the file within its strip.
QByteArray greyTiff(const QList<QImage> &pages, const QList<int> &cutAt)
{
    const QSize size = pages.first().size();
    const int pageBytes = size.width() * size.height();
    constexpr int kTags = 9;
    constexpr int kDirectory = 2 + 12 * kTags + 4;
    QByteArray t("II*\0\x08\0\0\0", 8);
    const auto put16 = [&t](int v) { t += char(v & 255), t += char(v >> 8); };
    const auto put32 = [&](qint64 v) { put16(int(v & 0xFFFF)), put16(int(v >> 16)); };
    const qint64 dataAt = 8 + kDirectory * pages.size();
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const qint64 strip = dataAt + pageBytes * p;
        const qint64 tags[kTags][2] = {{256, size.width()},
                                       {257, size.height()},
                                       {258, 8},
                                       {259, 1},
                                       {262, 1},
                                       {273, strip},
                                       {277, 1},
                                       {278, size.height()},
                                       {279, pageBytes}};
        put16(kTags);
        for (const auto &tag : tags) {
            const bool isLong = tag[0] == 273 || tag[0] == 279;
            put16(int(tag[0])), put16(isLong ? 4 : 3), put32(1);
            isLong ? put32(tag[1]) : (put16(int(tag[1])), put16(0));
        }
        put32(p + 1 < pages.size() ? 8 + kDirectory * (p + 1) : 0);
    }
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QByteArray page(reinterpret_cast<const char *>(pages[p].constBits()), pageBytes);
        if (cutAt[p] >= 0)
            return t + page.left(cutAt[p]);
        t += page;
    }
    return t;
}

// An icon file (ICO) of PNG icons; a cut icon's PNG is cut, its entry's size kept.
QByteArray pngIcon(const QList<QImage> &icons, const QList<int> &cutAt)
{
    QList<QByteArray> pngs;
    for (qsizetype i = 0; i < icons.size(); ++i) {
        const QByteArray png = encoded(icons[i], "png");
        pngs << (cutAt[i] >= 0 ? png.left(cutAt[i]) + QByteArray(png.size() - cutAt[i], '\0')
                               : png);
    }
    QByteArray ico = QByteArray::fromHex("00000100") + char(icons.size()) + '\0';
    qint64 at = 6 + 16 * icons.size();
    for (qsizetype i = 0; i < icons.size(); ++i) {
        char entry[16] = {char(icons[i].width()), char(icons[i].height()), 0, 0, 1, 0, 32, 0};
        qToLittleEndian<quint32>(quint32(pngs[i].size()), entry + 8);
        qToLittleEndian<quint32>(quint32(at), entry + 12);
        ico += QByteArray(entry, 16);
        at += pngs[i].size();
    }
    for (const QByteArray &png : pngs)
        ico += png;
    return ico;
}

// An animated WebP of lossless frames as Qt writes them; a cut frame's bytes are
// overwritten from the middle on, its chunk's size kept.
QByteArray animatedWebp(const QList<QImage> &frames, const QList<int> &cutAt)
{
    const auto chunk = [](const QByteArray &type, QByteArray body) {
        QByteArray c = type + QByteArray(4, '\0');
        qToLittleEndian<quint32>(quint32(body.size()), c.data() + 4);
        if (body.size() % 2)
            body += '\0';
        return c + body;
    };
    const auto u24 = [](int v) {
        return QByteArray(1, char(v & 255)) + char((v >> 8) & 255) + char(v >> 16);
    };
    const QSize size = frames.first().size();
    QByteArray body = "WEBP" +
                      chunk("VP8X", QByteArray(1, '\x02') + QByteArray(3, '\0') +
                                        u24(size.width() - 1) + u24(size.height() - 1)) +
                      chunk("ANIM", QByteArray(4, '\xff') + QByteArray(2, '\0'));
    for (qsizetype f = 0; f < frames.size(); ++f) {
        QImageWriter writer;
        QByteArray still;
        QBuffer buffer(&still);
        buffer.open(QIODevice::WriteOnly);
        writer.setDevice(&buffer);
        writer.setFormat("webp");
        writer.setQuality(100); // lossless: a VP8L chunk
        writer.write(frames[f].convertToFormat(QImage::Format_RGB32));
        QByteArray vp8l = still.mid(20, qFromLittleEndian<quint32>(still.constData() + 16));
        if (cutAt[f] >= 0)
            vp8l.replace(cutAt[f], vp8l.size() - cutAt[f],
                         QByteArray(vp8l.size() - cutAt[f], '\xff'));
        body += chunk("ANMF", u24(0) + u24(0) + u24(size.width() - 1) + u24(size.height() - 1) +
                                  u24(100) + '\0' + chunk("VP8L", vp8l));
    }
    QByteArray riff = "RIFF" + QByteArray(4, '\0') + body;
    qToLittleEndian<quint32>(quint32(body.size()), riff.data() + 4);
    return riff;
}

// Of a picture of frames (an animation, pages, icons) the first is used; one that
// cannot be decoded whole refuses the picture instead of giving a part of it. A damaged
// frame that is not used changes nothing. From the bytes and from a file read a part at
// a time.
TEST_F(PictureDecode, TheFirstFrameIsUsedWholeOrThePictureIsRefused)
{
    using Maker = QByteArray (*)(const QList<QImage> &, const QList<int> &);
    struct Case
    {
        const char *label;
        Maker make;
        QSize size;
        int cutAt;          // the first or second frame's data cut to this
        const char *needs;  // the plugin the case needs, or nullptr
        const char *reason; // of the refusal when the first frame is cut
    };
    const Case cases[] = {
        {"GIF",
         greyGif,
         {256, 256},
         256 * 100,
         nullptr,
         "cut short or damaged: the first frame's data gives 25600 of its 65536 pixels"},
        {"GIF, small",
         greyGif,
         {32, 16},
         1,
         nullptr,
         "cut short or damaged: the first frame's data gives 1 of its 512 pixels"},
        {"TIFF", greyTiff, {64, 32}, 1000, "tiff", "cannot decode the picture"},
        {"ICO", pngIcon, {32, 32}, 60, "ico", "cannot decode the picture"},
        {"WebP", animatedWebp, {64, 32}, 8, "webp", "cannot decode the picture"},
    };
    for (const Case &c : cases) {
        if (!pluginReady(c.needs, c.label))
            continue;
        SCOPED_TRACE(c.label);
        const QList<QImage> frames = {checkers(c.size, false), checkers(c.size, true)};
        const QByteArray whole = c.make(frames, {-1, -1});
        const QByteArray firstCut = c.make(frames, {c.cutAt, -1});
        const QByteArray secondCut = c.make(frames, {-1, c.cutAt});
        for (const bool fromFile : {false, true}) {
            const auto decode = [&](const QByteArray &bytes) {
                return fromFile ? decodePicture(saved(QStringLiteral("frames.bin"), bytes),
                                                {128, 64}, Fit::Original)
                                : decodeNamedPictureData(bytes, QStringLiteral("frames.bin"),
                                                         {128, 64}, Fit::Original);
            };
            for (const QByteArray &usable : {whole, secondCut}) {
                const DecodedPicture d = decode(usable);
                ASSERT_TRUE(d.status.ok()) << d.status.error().toStdString();
                EXPECT_EQ(d.image.convertToFormat(QImage::Format_Grayscale8), frames.first());
                EXPECT_EQ(d.frameCount, 2); // and the frames the file holds are told
            }
            const DecodedPicture refused = decode(firstCut);
            EXPECT_TRUE(refused.image.isNull());
            EXPECT_TRUE(refused.status.error().startsWith(QStringLiteral("frames.bin: ") +
                                                          QLatin1String(c.reason)))
                << refused.status.error().toStdString();
        }
    }
}

// The pages of a TIFF by the chain of its directories, which a damaged file cannot make
// endless: a chain that loops, points outside the file or is cut short ends there.
TEST_F(PictureDecode, TheTiffPagesAreCountedAndADamagedChainEnds)
{
    const QImage page = checkers({16, 8}, false);
    const QByteArray three = greyTiff({page, page, page}, {-1, -1, -1});
    // The first directory follows the 8-byte header; each is 2 + 9 * 12 + 4 bytes, its
    // last 4 the offset of the next.
    const auto nextOf = [](QByteArray t, int directory, quint32 next) {
        qToLittleEndian<quint32>(next, t.data() + 8 + 114 * directory + 110);
        return t;
    };
    // Two directories of no entries each, in the other byte order and as BigTIFF.
    const QByteArray bigEndian = QByteArray::fromHex("4d4d002a00000008"
                                                     "0000"
                                                     "0000000e"
                                                     "0000"
                                                     "00000000");
    const QByteArray bigTiff = QByteArray::fromHex("49492b0008000000"
                                                   "1000000000000000"
                                                   "0000000000000000"
                                                   "2000000000000000"
                                                   "0000000000000000"
                                                   "0000000000000000");
    const struct
    {
        const char *label;
        QByteArray bytes;
        int pages;
    } cases[] = {
        {"three pages", three, 3},
        {"the last points back at the first", nextOf(three, 2, 8), 3},
        {"a page points at itself", nextOf(three, 0, 8), 1},
        {"the next lies outside the file", nextOf(three, 1, 0x7FFFFFF0), 2},
        {"cut within the second directory", three.left(8 + 114 + 50), 1},
        {"big-endian", bigEndian, 2},
        {"BigTIFF", bigTiff, 2},
        {"no TIFF", QByteArray("not a tiff at all"), 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tiffPageCount(c.bytes), c.pages) << c.label;
        QBuffer device;
        device.setData(c.bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        EXPECT_EQ(tiffPageCount(device), c.pages) << c.label;
        EXPECT_EQ(device.pos(), 0) << c.label;
    }
}

TEST_F(PictureDecode, ImportPictureWithAutomaticThreshold)
{
    // On the LCD the picture has a white border, which the automatic threshold ignores.
    QImage twoLevels(64, 32, QImage::Format_RGB32);
    twoLevels.fill(qRgb(180, 180, 180));
    QPainter(&twoLevels).fillRect(0, 0, 16, 32, QColor(60, 60, 60));
    const QString path = saved(QStringLiteral("levels.png"), encoded(twoLevels, "png"));

    ImportOptions options;
    options.fit = Fit::Original;
    options.autoThreshold = true;
    const ImportResult r = importPicture(path, {128, 64}, options);
    ASSERT_TRUE(r.status.ok()) << r.status.error().toStdString();
    EXPECT_GT(r.threshold, 60);
    EXPECT_LE(r.threshold, 180);
    int black = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            black += r.image.pixel(x, y) == 0xFF000000;
    EXPECT_EQ(black, 16 * 32);

    // The file's bytes read by the caller give the same picture.
    const ImportResult fromBytes = importPictureData(
        encoded(twoLevels, "png"), QStringLiteral("levels.png"), {128, 64}, options);
    EXPECT_EQ(fromBytes.image, r.image);
    EXPECT_EQ(fromBytes.threshold, r.threshold);
    const ImportResult broken = importPictureData(QByteArray("not a picture"),
                                                  QStringLiteral("levels.png"), {128, 64}, options);
    EXPECT_TRUE(broken.image.isNull());
    EXPECT_TRUE(broken.status.error().contains(QLatin1String("levels.png")))
        << broken.status.error().toStdString();

    const ImportResult missing = importPicture(m_dir.filePath("none.png"), {128, 64}, options);
    EXPECT_TRUE(missing.image.isNull());
    EXPECT_TRUE(missing.status.error().contains(QLatin1String("none.png")));
    const ImportResult noLcd = importPicture(path, {0, 64}, options);
    EXPECT_TRUE(noLcd.image.isNull());
    EXPECT_FALSE(noLcd.status.ok());
}

// The decoder of Load and Import never lets an SVG bring in another file: the images and
// uses it links to are dropped and told; what the SVG draws itself stays.
TEST_F(PictureDecode, AnSvgNeverDrawsAnotherFile)
{
    QImage black(40, 20, QImage::Format_RGB32);
    black.fill(Qt::black);
    const QString secret = saved(QStringLiteral("secret.png"), encoded(black, "png"));
    const QString other = saved(QStringLiteral("other.svg"),
                                "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                                "<rect id='a' width='40' height='20'/></svg>");
    const QString svg =
        saved(QStringLiteral("links.svg"),
              QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' "
                             "xmlns:xlink='http://www.w3.org/1999/xlink' width='40' height='20'>"
                             "<rect width='40' height='20' fill='white'/>"
                             "<rect width='4' height='20' fill='black'/>"
                             "<image xlink:href='%1' x='4' width='36' height='20'/>"
                             "<use xlink:href='%2#a' x='4'/></svg>")
                  .arg(secret, other)
                  .toUtf8());
    const DecodedPicture d = decodePicture(svg, {40, 20}, Fit::Original);
    ASSERT_TRUE(d.status.ok()) << d.status.error().toStdString();
    ASSERT_EQ(d.image.size(), QSize(40, 20));
    EXPECT_EQ(qGray(d.image.pixel(1, 10)), 0);
    for (const QPoint p : {QPoint(10, 10), QPoint(39, 0), QPoint(20, 19)})
        EXPECT_EQ(qGray(d.image.pixel(p)), 255) << p.x() << "," << p.y();
    ASSERT_EQ(d.notes.size(), 2);
    EXPECT_TRUE(d.notes[0].contains(QLatin1String("<image>")));
    EXPECT_TRUE(d.notes[1].contains(QLatin1String("<use>")));
}

// The SVG drawing that bounds the work draws an ordinary picture pixel for pixel as the
// image plugin draws it, at its own size and scaled, and takes the size the plugin takes.
TEST_F(PictureDecode, AnOrdinarySvgDrawsAsThePluginDrawsIt)
{
    const QString open = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' "
                                        "xmlns:xlink='http://www.w3.org/1999/xlink' %1>");
    const struct
    {
        const char *label;
        QString svg;
    } cases[] = {
        {"dashed lines and a dashed curve",
         open.arg("width='240' height='64'") +
             "<line x1='0' y1='10' x2='240' y2='10' stroke='black' stroke-width='2' "
             "stroke-dasharray='6 2'/>"
             "<line x1='0' y1='20.5' x2='240' y2='20.5' stroke='black' stroke-dasharray='1'/>"
             "<path d='M10 60 C60 0 120 90 230 30' fill='none' stroke='#444' stroke-width='5' "
             "stroke-dasharray='12 4 2 4' stroke-dashoffset='3' stroke-linecap='round'/>"
             "<rect x='150' y='35' width='80' height='25' fill='none' stroke='black' "
             "stroke-width='1.5' stroke-dasharray='3 1.5'/></svg>"},
        {"a logo of gradients and shapes",
         open.arg("width='120' height='80' viewBox='0 0 60 40'") +
             "<defs><linearGradient id='g' x1='0' x2='1'><stop offset='0' stop-color='black'/>"
             "<stop offset='1' stop-color='white'/></linearGradient>"
             "<radialGradient id='r' cx='0.5' cy='0.5' r='0.5'><stop offset='0' stop-color='#222'/>"
             "<stop offset='1' stop-color='#ddd' stop-opacity='0.5'/></radialGradient></defs>"
             "<rect width='60' height='40' fill='url(#g)'/>"
             "<circle cx='30' cy='20' r='15' fill='url(#r)' stroke='black'/>"
             "<g transform='rotate(20 30 20)' opacity='0.7'><polygon points='5,35 20,5 35,35' "
             "fill='#888' stroke='black' stroke-linejoin='round'/></g>"
             "<ellipse cx='48' cy='10' rx='8' ry='4' fill='none' stroke='black' "
             "stroke-width='0.5' stroke-dasharray='1 1'/></svg>"},
        {"text", open.arg("width='200' height='50'") +
                     "<text x='5' y='20' font-size='16' font-family='sans-serif'>Tavrel 2</text>"
                     "<text x='5' y='42' font-size='12' font-weight='bold'>"
                     "<tspan fill='#555'>grey</tspan> and black</text></svg>"},
        {"a view box only, with a use",
         open.arg("viewBox='0 0 30 10'") +
             "<defs><path id='p' d='M0 0 L5 10 L10 0 z'/></defs><use xlink:href='#p'/>"
             "<use xlink:href='#p' x='10' fill='#777'/>"
             "<use xlink:href='#p' x='20' fill='none' stroke='black' stroke-width='0.3' "
             "stroke-dasharray='0.6 0.3'/></svg>"},
    };
    for (const auto &c : cases) {
        const GuardedSvg guarded = guardSvg(c.svg.toUtf8());
        ASSERT_TRUE(guarded.status.ok()) << c.label << ": " << guarded.status.error().toStdString();
        const SvgDrawing drawing(guarded.document);
        ASSERT_TRUE(drawing.isValid()) << c.label;
        for (const QSize scaled : {QSize(), QSize(240, 64), QSize(97, 31), QSize(33, 120)}) {
            QBuffer buffer;
            buffer.setData(guarded.document);
            buffer.open(QIODevice::ReadOnly);
            QImageReader plugin(&buffer, "svg");
            ASSERT_EQ(drawing.size(), plugin.size()) << c.label;
            if (scaled.isValid())
                plugin.setScaledSize(scaled);
            const QImage expected = plugin.read();
            ASSERT_FALSE(expected.isNull()) << c.label;
            const common::Result<QImage> drawn = drawing.draw(scaled);
            ASSERT_TRUE(drawn.ok()) << c.label << ": " << drawn.status().error().toStdString();
            EXPECT_EQ(drawn.value().format(), expected.format()) << c.label;
            EXPECT_EQ(drawn.value(), expected)
                << c.label << " at " << scaled.width() << " x " << scaled.height();
        }
    }
}

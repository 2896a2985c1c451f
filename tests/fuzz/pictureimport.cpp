// Fuzz target for the picture import: the decode guard on a picture's bytes, and the
// fit, grey and one-bit steps on pictures of odd sizes. The first byte picks the LCD
// size, the fit, the dither and invert; the second the threshold; the rest is the data.
// The input's length picks the rotation, the flip, the crop position and the tone, so
// inputs of the first layout keep their meaning.

#include "picture/pictureimport.h"
#include "common/lcdsizes.h"
#include "picture/decodechild.h"
#include "picture/importchoices.h"
#include "picture/onebit.h"
#include "picture/picturedecode.h"
#include "promise.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainter>

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>

using fuzz::expectPromise;

namespace {

// Each input is used twice: its body is first decoded as a picture file, and then the same bytes,
// decodable or not, are painted as raw pixels, so the later steps also run on input the decoder
// turns down. Both pictures go through importDecoded, which takes the steps one at a time and
// checks what each hands on, and the raw one also goes through importImage in a single call. A
// broken promise ends the run inside expectPromise, so each check may rely on those before it. The
// seeds put two settings bytes before bodies that reach the different decoders.
constexpr const char *kTarget = "picture import";

void checkOneBit(const QImage &image, QSize lcd)
{
    // Size and format come first because the loop depends on them: reading a scan line as QRgb is
    // right only for a format with 32 bits a pixel. The pixel test includes the top byte, so black
    // with an alpha other than 0xFF fails too.
    expectPromise(image.size() == lcd, kTarget, "the one-bit picture has the LCD's size");
    expectPromise(image.format() == QImage::Format_RGB32, kTarget, "the one-bit picture is RGB32");
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            expectPromise(
                line[x] == 0xFF000000u || line[x] == 0xFFFFFFFFu, kTarget,
                "every pixel is exactly black or white",
                [&] { return QStringLiteral("%1 at %2,%3").arg(line[x], 0, 16).arg(x).arg(y); });
    }
}

// The steps after decoding, on any picture.
void importDecoded(const QImage &decoded, QSize lcd, const picture::Placement &placement,
                   picture::OneBitOptions options)
{
    const picture::GreyPicture grey = picture::prepareGrey(decoded, lcd, placement);
    expectPromise(grey.size == lcd, kTarget, "the grey picture has the LCD's size");
    expectPromise(grey.levels.size() == std::size_t(lcd.width()) * std::size_t(lcd.height()),
                  kTarget, "the grey picture has a level for every LCD pixel");
    // The empty case is asked for separately, as QRect::contains gives false for a null rectangle.
    expectPromise(QRect(QPoint(0, 0), lcd).contains(grey.covered) || grey.covered.isEmpty(),
                  kTarget, "the covered part lies on the LCD");
    // This threshold is only checked for its range; the one-bit step below works with the
    // threshold in the options.
    const int otsu = picture::otsuThreshold(grey);
    expectPromise(otsu >= 0 && otsu <= 256, kTarget, "Otsu's threshold is a grey level");
    checkOneBit(picture::toOneBit(grey, options), lcd);
}

} // namespace

int fuzzPictureImport(const uint8_t *data, size_t size)
{
    // The decoding code itself is what is fuzzed: in this process, not in a child.
    static const bool inThisProcess = (picture::decodeInThisProcess(), true);
    (void)inThisProcess;
    // Besides lacking its settings, a shorter input would make size - 2 wrap round to a huge
    // length.
    if (size < 2)
        return 0;
    // The moduli here and below are written as numbers, so each must stay within the length of its
    // table. Changing one also changes what saved inputs select.
    const common::LcdGeometry &geometry = common::kLcdSizes[std::size_t(data[0] % 7)];
    const QSize lcd(geometry.width, geometry.height);
    // The fields share bits of the one byte. For 0x5d, which is 93, the size is 93 % 7 = 2, the
    // fit 11 % 4 = 3, the dither 2 % 5 = 2, and invert is off.
    const picture::Fit fit = picture::kFitChoices[std::size_t((data[0] >> 3) % 4)].fit;
    picture::OneBitOptions options;
    options.dither = picture::kDitherChoices[std::size_t((data[0] >> 5) % 5)].dither;
    options.invert = data[0] & 0x80;
    options.threshold = data[1];
    picture::Placement placement(fit);
    // The length is read as a number with digits of base 4, 3, 5, 5 and 2, so every combination
    // comes up once in 600 successive lengths. A length of 437 gives rotation 1, flip 1, crop
    // position 0.25 and 0.5, and tone 1.
    placement.orientation = {picture::kRotationChoices[size % 4].rotation,
                             picture::kFlipChoices[size / 4 % 3].flip};
    placement.cropAt = {double(size / 12 % 5) / 4, double(size / 60 % 5) / 4};
    options.tone = picture::kToneChoices[size / 300 % 2].tone;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const picture::DecodedPicture decoded = picture::decodePictureData(bytes, lcd, placement);
    const bool hasImage = !decoded.image.isNull();
    // Both sides are truth values, so the test fails when there is a picture with an error as well
    // as when there is neither.
    expectPromise(hasImage != !decoded.status.ok(), kTarget,
                  "the decode gives exactly one of a picture and an error text");
    if (hasImage) {
        expectPromise(decoded.image.width() <= picture::kMaxPictureSide &&
                          decoded.image.height() <= picture::kMaxPictureSide &&
                          qint64(decoded.image.width()) * decoded.image.height() <=
                              picture::kMaxPicturePixels,
                      kTarget, "a decoded picture is within the size limits");
        importDecoded(decoded.image, lcd, placement, options);
    }

    // The same bytes as the pixels of a picture of an odd size, up to 97 x 61.
    if (bytes.size() >= 2) {
        // The uchar cast matters where char is signed: a byte above 127 would give a negative
        // remainder and could make the width zero or less. A PNG body starts with 0x89 and 'P',
        // which gives 41 x 20.
        const int w = 1 + uchar(bytes[0]) % 97;
        const int h = 1 + uchar(bytes[1]) % 61;
        QImage odd(w, h, QImage::Format_ARGB32);
        for (int i = 0; i < w * h; ++i) {
            // Pixels take four bytes each from the third byte on and wrap round at the end, also
            // in the middle of a pixel. With five bytes, pixel 0 reads bytes 2, 3, 4, 0 and pixel
            // 1 reads 1, 2, 3, 4. The fourth one is the alpha, so partly transparent pixels occur.
            const qsizetype at = (2 + qsizetype(i) * 4) % bytes.size();
            auto byte = [&](qsizetype k) { return uint(uchar(bytes[(at + k) % bytes.size()])); };
            odd.setPixel(i % w, i / w, qRgba(byte(0), byte(1), byte(2), byte(3)));
        }
        importDecoded(odd, lcd, placement, options);
        picture::ImportOptions whole;
        whole.fit = fit;
        whole.orientation = placement.orientation;
        whole.cropAt = placement.cropAt;
        whole.autoThreshold = true;
        whole.oneBit = options;
        const picture::ImportResult r = picture::importImage(odd, lcd, whole);
        expectPromise(r.status.ok(), kTarget, "an odd-sized picture imports",
                      [&] { return r.status.error(); });
        checkOneBit(r.image, lcd);
    }
    return 0;
}

QList<QByteArray> seedsPictureImport()
{
    QList<QByteArray> seeds;
    auto encoded = [](const QImage &image, const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    QImage logo(37, 23, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without the fill the seed would differ from run to
    // run.
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setBrush(Qt::black);
        p.drawEllipse(4, 3, 28, 16);
    }
    QImage ramp(64, 9, QImage::Format_Grayscale8);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 9; ++y)
            ramp.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
    // A JPEG larger than twice the LCDs, which is shrunk in light as it is decoded.
    QImage photo(320, 180, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 179, (x ^ y) & 255));
    // The rows select the fits 0, 1, 3 and 2 in turn, and only the last one inverts.
    const char settings[][2] = {
        {0, char(128)}, {char(0x2b), 90}, {char(0x5d), char(200)}, {char(0xf6), 0}};
    const QByteArray svgStart = "<svg xmlns='http://www.w3.org/2000/svg' "
                                "xmlns:xlink='http://www.w3.org/1999/xlink' width='20' "
                                "height='10'>";
    const QByteArray svg = svgStart + "<rect width='10' height='10'/></svg>";
    // The SVG features the guard reads: entities (also nested, and past the bound), links
    // to other files in every form it drops, deep nesting, <use> chains and an svgz.
    const QByteArray entities = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY w '10'>"
                                "<!ENTITY r '<rect width=\"&w;\" height=\"&w;\"/>'>]>" +
                                svgStart + "&r;<text y='9'>&w;&amp;&#65;</text></svg>";
    QByteArray laughs = "<!DOCTYPE svg [<!ENTITY a0 'lol'>";
    // Each entity holds the one before it eight times, so a7 stands for 8^7 = 2097152 copies of
    // "lol", about 6.3 million characters from a very short file.
    for (int i = 1; i < 8; ++i)
        laughs += QByteArray("<!ENTITY a") + QByteArray::number(i) + " '" +
                  (QByteArray("&a") + QByteArray::number(i - 1) + ";").repeated(8) + "'>";
    laughs += "]>" + svgStart + "<text>&a7;</text></svg>";
    const QByteArray links =
        svgStart +
        "<style>@import url(/etc/hosts); rect { fill: url(x.svg#g) }</style>"
        "<image xlink:href='/etc/hosts' width='5' height='5'/>"
        "<image href='data:image/png;base64," +
        encoded(logo, "PNG").toBase64() +
        "' width='5' height='5'/><use xlink:href='other.svg#a'/>"
        "<a xlink:href='/dev/zero'><rect id='q' style='fill:url(y.svg)' width='3' "
        "height='3'/></a><use xlink:href='#q' x='4'/></svg>";
    const QByteArray deep = svgStart + QByteArray("<g>").repeated(300) + "<rect width='4'/>" +
                            QByteArray("</g>").repeated(300) + "</svg>";
    QByteArray uses = svgStart + "<defs><rect id='u0' width='1' height='1'/>";
    // Every group uses the previous one six times, so the single use of u4 draws 6^4 = 1296
    // rectangles.
    for (int i = 1; i < 5; ++i)
        uses += "<g id='u" + QByteArray::number(i) + "'>" +
                ("<use xlink:href='#u" + QByteArray::number(i - 1) + "'/>").repeated(6) + "</g>";
    uses += "</defs><use xlink:href='#u4'/></svg>";
    const auto gzip = [](const QByteArray &plain) {
        z_stream z{};
        // Adding 16 to the window bits makes zlib write a gzip wrapper. deflateBound is asked
        // after this call, so its bound covers that wrapper and one deflate with Z_FINISH is
        // enough.
        deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        QByteArray out(qsizetype(deflateBound(&z, uLong(plain.size()))), '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
        z.avail_in = uInt(plain.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        out.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        return out;
    };
    int k = 0;
    for (const QByteArray &body :
         {encoded(logo, "PNG"), encoded(ramp, "PGM"), encoded(logo, "BMP"), encoded(ramp, "JPG"),
          encoded(photo, "JPG"), svg, QByteArray("P1\n3 2\n1 0 1\n0 1 0\n"),
          QByteArray("not a picture"), entities, laughs, links, deep, uses, gzip(svg),
          gzip(links)}) {
        // The settings go round by position, so a body inserted in the middle shifts the settings
        // of those after it. The length 2 is given below because a settings byte may be 0, which
        // would end a C string.
        const char *s = settings[k++ % 4];
        seeds << QByteArray(s, 2) + body;
    }
    return seeds;
}

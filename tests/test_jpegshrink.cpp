// The JPEG reader that shrinks in light as it decodes, against the image plugin's whole
// decode halved in light, for every kind of JPEG it takes, and the kinds it leaves.
#include "picture/jpegshrink.h"
#include "picture/lightpicture.h"
#include "picture/picturedecode.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

using namespace picture;

namespace {

// Gradients in saturated colours, a black and white checker in one corner, and noise.
QImage colourful(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    unsigned seed = 7;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 31) - 15;
            const int r = 255 * x / size.width();
            const int g = 255 * y / size.height();
            const int b = 255 - (r + g) / 2;
            QRgb c = qRgb(std::clamp(r + noise, 0, 255), std::clamp(g - noise, 0, 255),
                          std::clamp(b + noise, 0, 255));
            if (x < size.width() / 4 && y < size.height() / 4)
                c = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
            image.setPixel(x, y, c);
        }
    }
    return image;
}

enum class Kind
{
    Ycc420,
    Ycc422,
    Ycc444,
    Progressive420,
    Grey,
    Rgb,
    Cmyk
};

// The picture as libjpeg writes it in the given kind, at quality 95, with a colour
// profile when one is given.
QByteArray jpegOf(const QImage &picture, Kind kind, const QByteArray &profile = {})
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    const bool grey = kind == Kind::Grey;
    const bool cmyk = kind == Kind::Cmyk;
    info.input_components = grey ? 1 : cmyk ? 4 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == Kind::Rgb)
        jpeg_set_colorspace(&info, JCS_RGB);
    if (kind == Kind::Progressive420)
        jpeg_simple_progression(&info);
    if (kind == Kind::Ycc422 || kind == Kind::Ycc444) {
        info.comp_info[0].h_samp_factor = kind == Kind::Ycc422 ? 2 : 1;
        info.comp_info[0].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    if (!profile.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET *>(profile.constData()),
                               unsigned(profile.size()));
    std::vector<JSAMPLE> row(std::size_t(picture.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            JSAMPLE *p = &row[std::size_t(x) * std::size_t(info.input_components)];
            if (grey) {
                p[0] = JSAMPLE(qGray(c));
            } else {
                p[0] = JSAMPLE(qRed(c));
                p[1] = JSAMPLE(qGreen(c));
                p[2] = JSAMPLE(qBlue(c));
                if (cmyk)
                    p[3] = 255;
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

ShrunkJpeg shrunk(const QByteArray &jpeg, int factor)
{
    return decodeJpegShrunk(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size(), factor);
}

// The plugin's whole decode halved in light until it is `factor` times smaller.
QImage halvedWhole(const QByteArray &jpeg, int factor)
{
    QImage image = QImage::fromData(jpeg, "jpeg");
    for (int f = 1; f < factor; f *= 2)
        image = halvedInLight(image);
    return image;
}

// The grey an LCD pixel gets of a colour: its luminance in light, encoded back to sRGB.
double greyOf(QRgb c)
{
    const auto light = [](int level) {
        const double e = level / 255.0;
        return e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * light(qRed(c)) + 0.7152 * light(qGreen(c)) + 0.0722 * light(qBlue(c));
    return 255 * (y <= 0.0031308 ? y * 12.92 : 1.055 * std::pow(y, 1 / 2.4) - 0.055);
}

struct Difference
{
    double mean = 0; // of the greys' differences, as they are
    double bias = 0; // of their signed differences: a lighter or darker picture
    double most = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const double delta = greyOf(a.pixel(x, y)) - greyOf(b.pixel(x, y));
            d.mean += std::abs(delta);
            d.bias += delta;
            d.most = std::max(d.most, std::abs(delta));
        }
    }
    const double pixels = double(a.width()) * a.height();
    d.mean /= pixels;
    d.bias /= pixels;
    return d;
}

} // namespace

// Each kind of JPEG the reader takes comes out as the plugin's whole decode halved in
// light, in the grey the LCD gets of it. Without subsampled chroma the pixels are those of
// the whole decode, give or take the rounding of each halving. Where the chroma is
// subsampled, the plugin spreads each chroma sample smoothly over its pixels and this
// reader takes it for the pixels it covers, which moves a pixel's grey by a few levels
// where the colour changes from pixel to pixel (as it does here everywhere), but not the
// picture's tone: lighter or darker by a quarter of a level at most.
TEST(JpegShrink, MatchesTheWholeDecodeHalvedInLight)
{
    struct Case
    {
        const char *label;
        Kind kind;
        QSize size;
        double mean;
        double most;
    };
    const Case cases[] = {
        {"4:2:0", Kind::Ycc420, {200, 136}, 0.8, 9},
        {"4:2:2", Kind::Ycc422, {200, 136}, 0.8, 9},
        {"4:4:4", Kind::Ycc444, {200, 136}, 0.25, 1.1},
        {"progressive 4:2:0", Kind::Progressive420, {200, 136}, 0.8, 9},
        {"grey", Kind::Grey, {200, 136}, 0.25, 1.1},
        {"RGB", Kind::Rgb, {200, 136}, 0.25, 1.1},
        // Past a megapixel the shrink runs on threads beside the decoder.
        {"4:2:0, large", Kind::Ycc420, {1280, 1024}, 0.8, 9},
    };
    for (const Case &c : cases) {
        const QByteArray jpeg = jpegOf(colourful(c.size), c.kind);
        for (const int factor : {2, 4, 8}) {
            const ShrunkJpeg got = shrunk(jpeg, factor);
            ASSERT_EQ(got.outcome, ShrunkJpeg::Outcome::Shrunk) << c.label;
            const QImage want = halvedWhole(jpeg, factor);
            ASSERT_EQ(got.image.size(), want.size()) << c.label << " / " << factor;
            EXPECT_EQ(got.image.format(),
                      c.kind == Kind::Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32)
                << c.label;
            EXPECT_EQ(got.image.colorSpace(), QColorSpace(QColorSpace::SRgb)) << c.label;
            const Difference d = difference(got.image, want);
            std::printf("%s / %d: grey %.2f levels off on average (%+.2f), %.1f at most\n", c.label,
                        factor, d.mean, d.bias, d.most);
            EXPECT_LE(d.mean, c.mean) << c.label << " / " << factor;
            EXPECT_LE(d.most, c.most) << c.label << " / " << factor;
            EXPECT_LE(std::abs(d.bias), 0.25) << c.label << " / " << factor;
        }
    }
}

// Sides that the shrink does not divide: the last column and row average the pixels
// they cover, fewer than the others.
TEST(JpegShrink, OddSidesAverageWhatTheEdgeCovers)
{
    QImage picture(13, 11, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixel(12, y, qRgb(0, 0, 0)); // a black last column
    const ShrunkJpeg got = shrunk(jpegOf(picture, Kind::Ycc444), 4);
    ASSERT_EQ(got.outcome, ShrunkJpeg::Outcome::Shrunk);
    ASSERT_EQ(got.image.size(), QSize(4, 3));
    // The last column is the black one alone; the others white.
    for (int y = 0; y < 3; ++y) {
        EXPECT_LT(qGray(got.image.pixel(3, y)), 24) << y;
        EXPECT_GT(qGray(got.image.pixel(1, y)), 235) << y;
    }
}

// The kinds this reader leaves to the image plugin, which still decodes them, and a file
// whose data fails partway, which is told.
TEST(JpegShrink, LeavesWhatItDoesNotTakeAndTellsWhatFails)
{
    const QImage picture = colourful({96, 64});
    const QByteArray cmyk = jpegOf(picture, Kind::Cmyk);
    const QByteArray adobe =
        jpegOf(picture, Kind::Ycc420, QColorSpace(QColorSpace::AdobeRgb).iccProfile());
    const QByteArray srgb =
        jpegOf(picture, Kind::Ycc420, QColorSpace(QColorSpace::SRgb).iccProfile());
    EXPECT_EQ(shrunk(cmyk, 2).outcome, ShrunkJpeg::Outcome::NotHandled);
    EXPECT_EQ(shrunk(adobe, 2).outcome, ShrunkJpeg::Outcome::NotHandled);
    EXPECT_EQ(shrunk(srgb, 2).outcome, ShrunkJpeg::Outcome::Shrunk);
    EXPECT_EQ(shrunk(QByteArray("\xFF\xD8\xFF\xD9", 4), 2).outcome,
              ShrunkJpeg::Outcome::NotHandled);
    // Either way the picture is decoded and shrunk to the size the placement needs.
    for (const QByteArray *jpeg : {&cmyk, &adobe, &srgb}) {
        const DecodedPicture d = decodePictureData(*jpeg, {24, 16}, Fit::Inside);
        ASSERT_TRUE(d.status.ok()) << d.status.error().toStdString();
        EXPECT_EQ(d.image.size(), QSize(24, 16));
    }
    // A later scan of a progressive JPEG with a spectral range no scan may have.
    QByteArray broken = jpegOf(picture, Kind::Progressive420);
    const qsizetype secondScan = broken.indexOf("\xFF\xDA", broken.indexOf("\xFF\xDA") + 2);
    ASSERT_GT(secondScan, 0);
    const int components = broken[secondScan + 4];
    broken[secondScan + 5 + 2 * components] = char(70); // Ss past the last coefficient
    const ShrunkJpeg failed = shrunk(broken, 2);
    EXPECT_EQ(failed.outcome, ShrunkJpeg::Outcome::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    const DecodedPicture d = decodePictureData(broken, {24, 16}, Fit::Inside);
    EXPECT_FALSE(d.status.ok());
    EXPECT_TRUE(d.status.error().contains(QStringLiteral("cannot decode the picture")))
        << d.status.error().toStdString();
}

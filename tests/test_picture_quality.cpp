// The picture quality check: how faithfully a picture made in code reaches the one-bit LCD
// through the whole import (file bytes, decode, scaling, grey, one-bit) with the settings a
// user starts from. Each check prints what it measured; run it alone with
//   test_picture --gtest_filter='PictureQuality*'
#include "encodedpicture.h"
#include "picture/greypicture.h"
#include "picture/lightpicture.h"
#include "picture/onebit.h"
#include "picture/picturedecode.h"
#include "picture/pictureimport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace picture;

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QSize kLcd(256, 128);
// The pictures are four times the LCD's size: every LCD pixel is 4 x 4 picture pixels.
constexpr QSize kPictureSize(1024, 512);

double linearOf(double level)
{
    const double e = level / 255.0;
    return e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
}

double encodedOf(double light)
{
    return light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
}

// The import a user starts with: Fit inside, the Auto threshold, the given dither and tone.
ImportResult importFile(const QImage &picture, Dither dither, Tone tone = Tone::Light)
{
    ImportOptions options;
    options.autoThreshold = true;
    options.oneBit.dither = dither;
    options.oneBit.tone = tone;
    return importPictureData(encoded(picture, "PNG"), QStringLiteral("picture.png"), kLcd, options);
}

bool isBlack(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == kBlack;
}

double blackShare(const QImage &image)
{
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            black += isBlack(image, x, y);
    return double(black) / (image.width() * image.height());
}

// A one-bit picture as a PNG stores it: two palette entries, one bit a pixel.
QImage oneBit(const QImage &blackAndWhite)
{
    return blackAndWhite.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

// The black share of each band of 16 LCD columns against the black share the tone asks
// for, as a root mean square. Bands, because an ordered dither holds only N * N + 1 shares
// on a flat patch (17 for 4 x 4): each band spans enough of the ramp to show whether the
// tones in between come out right on average, and two whole cells of the 8 x 8 matrix.
double rampError(const QImage &dithered, const std::vector<double> &askedPerColumn)
{
    constexpr int kBand = 16;
    double squares = 0;
    const int bands = dithered.width() / kBand;
    for (int band = 0; band < bands; ++band) {
        double black = 0;
        double asked = 0;
        for (int x = band * kBand; x < (band + 1) * kBand; ++x) {
            for (int y = 0; y < dithered.height(); ++y)
                black += isBlack(dithered, x, y);
            asked += askedPerColumn[std::size_t(x)];
        }
        const double error = black / (kBand * dithered.height()) - asked / kBand;
        squares += error * error;
    }
    return std::sqrt(squares / bands);
}

// A left-to-right ramp from black to white, even in the tone scale: with Tone::Light each
// column gives off 1/1023 more light than the one before, with Tone::Screen its level is
// 255/1023 higher. The black share each LCD column asks for is one minus the mean tone of
// its four picture columns.
struct Ramp
{
    QImage picture;
    std::vector<double> asked;
};
Ramp rampIn(Tone tone)
{
    Ramp ramp{QImage(kPictureSize, QImage::Format_RGB32), {}};
    std::vector<int> levels;
    for (int x = 0; x < kPictureSize.width(); ++x) {
        const double step = double(x) / (kPictureSize.width() - 1);
        levels.push_back(int(std::lround(255 * (tone == Tone::Light ? encodedOf(step) : step))));
    }
    for (int y = 0; y < kPictureSize.height(); ++y)
        for (int x = 0; x < kPictureSize.width(); ++x) {
            const int level = levels[std::size_t(x)];
            ramp.picture.setPixel(x, y, qRgb(level, level, level));
        }
    for (int x = 0; x < kLcd.width(); ++x) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) {
            const int level = levels[std::size_t(4 * x + k)];
            sum += tone == Tone::Light ? linearOf(level) : level / 255.0;
        }
        ramp.asked.push_back(1 - sum / 4);
    }
    return ramp;
}

// How many levels at the dark end of a 0 .. 255 ramp, one level a column, come out
// solid black.
int solidBlackLevels(Dither dither)
{
    GreyPicture grey{QSize(256, 128), {}, {}};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            grey.levels.push_back(std::uint8_t(x));
    const QImage out = toOneBit(grey, {128, dither, false});
    int level = 0;
    for (; level < 256; ++level) {
        bool solid = true;
        for (int y = 0; y < 128 && solid; ++y)
            solid = isBlack(out, level, y);
        if (!solid)
            break;
    }
    return level;
}

struct Segment
{
    QPoint from;
    QPoint to;
};

double distanceToSegment(QPointF p, Segment s)
{
    const QPointF a = s.from;
    const QPointF d = QPointF(s.to) - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0);
    const QPointF nearest = a + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// The 8-connected groups of the black LCD pixels within 1.5 pixels of the segment (in LCD
// pixels), and whether one group reaches both ends.
struct LineOnLcd
{
    int groups = 0;
    bool reachesBothEnds = false;
};
LineOnLcd traceLine(const QImage &image, Segment onLcd)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<int> group(std::size_t(w) * h, -1);
    auto near = [&](int x, int y) {
        return distanceToSegment(QPointF(x + 0.5, y + 0.5), onLcd) <= 1.5 && isBlack(image, x, y);
    };
    auto closeTo = [](QPoint p, QPointF end) {
        return std::hypot(p.x() + 0.5 - end.x(), p.y() + 0.5 - end.y()) <= 2.5;
    };
    LineOnLcd result;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (group[std::size_t(y) * w + x] >= 0 || !near(x, y))
                continue;
            const int id = result.groups++;
            bool start = false;
            bool end = false;
            std::vector<QPoint> todo{{x, y}};
            group[std::size_t(y) * w + x] = id;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                start = start || closeTo(p, onLcd.from);
                end = end || closeTo(p, onLcd.to);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h)
                            continue;
                        int &g = group[std::size_t(q.y()) * w + q.x()];
                        if (g < 0 && near(q.x(), q.y())) {
                            g = id;
                            todo.push_back(q);
                        }
                    }
            }
            result.reachesBothEnds = result.reachesBothEnds || (start && end);
        }
    }
    return result;
}

} // namespace

// A dithered ramp keeps the tone the light (or the screen values) asks for, band by band
// of columns, with the Auto threshold the import starts with.
TEST(PictureQuality, DitheredRampFollowsTheTone)
{
    for (Tone tone : {Tone::Light, Tone::Screen}) {
        const Ramp ramp = rampIn(tone);
        for (Dither dither : {Dither::FloydSteinberg, Dither::Bayer4, Dither::Bayer8}) {
            const ImportResult r = importFile(ramp.picture, dither, tone);
            ASSERT_TRUE(r.status.ok()) << r.status.error().toStdString();
            const double error = rampError(r.image, ramp.asked);
            std::printf("quality: ramp, tone %d, dither %d, threshold %d: RMS %.4f\n", int(tone),
                        int(dither), r.threshold, error);
            EXPECT_LE(error, 0.01) << "tone " << int(tone) << ", dither " << int(dither);
        }
    }
}

// Atkinson drops a quarter of the error, so the ends of the tone scale come out solid; in
// the tone space it works in that costs few levels.
TEST(PictureQuality, AtkinsonKeepsTheShadows)
{
    const int solid = solidBlackLevels(Dither::Atkinson);
    std::printf("quality: Atkinson, levels 0 .. %d solid black\n", solid - 1);
    EXPECT_LE(solid, 40);
}

// One-pixel lines of a one-bit drawing shrunk four times stay whole lines.
TEST(PictureQuality, OneBitLinesShrunkFourTimesStayConnected)
{
    const Segment lines[] = {
        {{40, 30}, {980, 30}},   // horizontal
        {{30, 60}, {30, 480}},   // vertical
        {{80, 80}, {480, 480}},  // 45 degrees
        {{520, 60}, {990, 220}}, // shallow
        {{560, 480}, {640, 90}}, // steep
        {{700, 470}, {990, 300}},
    };
    QImage drawing(kPictureSize, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    {
        QPainter painter(&drawing);
        painter.setPen(QPen(Qt::black, 1));
        for (const Segment &s : lines)
            painter.drawLine(s.from, s.to);
    }
    const ImportResult r = importFile(oneBit(drawing), Dither::None);
    ASSERT_TRUE(r.status.ok()) << r.status.error().toStdString();
    for (const Segment &s : lines) {
        const Segment onLcd{s.from / 4, s.to / 4};
        const LineOnLcd traced = traceLine(r.image, onLcd);
        std::printf("quality: line (%d,%d)-(%d,%d): %d pieces\n", s.from.x(), s.from.y(), s.to.x(),
                    s.to.y(), traced.groups);
        EXPECT_EQ(traced.groups, 1) << s.from.x() << "," << s.from.y();
        EXPECT_TRUE(traced.reachesBothEnds) << s.from.x() << "," << s.from.y();
    }
}

// A one-bit 50 % pattern (a one-pixel checkerboard) shrunk four times is a flat grey of
// half the light, and dithers to half black.
TEST(PictureQuality, OneBitHalfPatternShrinksToFlatGrey)
{
    QImage pattern(kPictureSize, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : kBlack);
    const QByteArray png = encoded(oneBit(pattern), "PNG");
    const DecodedPicture decoded = decodePictureData(png, kLcd, Fit::Inside);
    ASSERT_TRUE(decoded.status.ok()) << decoded.status.error().toStdString();
    const GreyPicture grey = prepareGrey(decoded.image, kLcd, Fit::Inside);
    const auto [lowest, highest] = std::minmax_element(grey.levels.begin(), grey.levels.end());
    std::printf("quality: 50 %% pattern: grey levels %d .. %d\n", *lowest, *highest);
    EXPECT_GE(*lowest, 186); // half the light is level 188
    EXPECT_LE(*highest, 190);
    for (Dither dither : {Dither::FloydSteinberg, Dither::Bayer8}) {
        const ImportResult r = importFile(oneBit(pattern), dither);
        ASSERT_TRUE(r.status.ok()) << r.status.error().toStdString();
        const double share = blackShare(r.image);
        std::printf("quality: 50 %% pattern, dither %d: %.3f black\n", int(dither), share);
        EXPECT_NEAR(share, 0.5, 0.05) << "dither " << int(dither);
    }
}

// A palette picture and its true-colour copy come out alike.
TEST(PictureQuality, PaletteAndTrueColourCopiesAgree)
{
    QImage colours(kPictureSize, QImage::Format_RGB32);
    {
        QPainter painter(&colours);
        QLinearGradient sky(0, 0, kPictureSize.width(), kPictureSize.height());
        sky.setColorAt(0, QColor(30, 80, 190));
        sky.setColorAt(0.5, QColor(235, 200, 150));
        sky.setColorAt(1, QColor(40, 30, 20));
        painter.fillRect(colours.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(10, 10, 10), 3));
        painter.setBrush(QColor(200, 40, 40));
        painter.drawEllipse(QRect(120, 60, 360, 360));
        painter.setBrush(QColor(250, 250, 240));
        painter.drawRect(QRect(600, 100, 300, 200));
        painter.drawText(QRect(560, 340, 440, 140), Qt::AlignCenter, QStringLiteral("Tavrel"));
    }
    const QImage palette = colours.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    const QImage trueColour = palette.convertToFormat(QImage::Format_RGB32);
    for (Dither dither : {Dither::None, Dither::FloydSteinberg}) {
        const ImportResult a = importFile(palette, dither);
        const ImportResult b = importFile(trueColour, dither);
        ASSERT_TRUE(a.status.ok() && b.status.ok());
        int differ = 0;
        for (int y = 0; y < kLcd.height(); ++y)
            for (int x = 0; x < kLcd.width(); ++x)
                differ += a.image.pixel(x, y) != b.image.pixel(x, y);
        const double share = double(differ) / (kLcd.width() * kLcd.height());
        std::printf("quality: palette against true colour, dither %d: %.2f %% differ\n",
                    int(dither), share * 100);
        EXPECT_LE(share, 0.005) << "dither " << int(dither);
    }
}

// A black patch at 60 % opacity looks grey 102 over white in any viewer.
TEST(PictureQuality, HalfTransparentBlackIsTheGreyViewersShow)
{
    QImage picture(kPictureSize, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(QRect(256, 128, 512, 256), QColor(0, 0, 0, 153));
    const QByteArray png = encoded(picture, "PNG");
    const DecodedPicture decoded = decodePictureData(png, kLcd, Fit::Inside);
    ASSERT_TRUE(decoded.status.ok()) << decoded.status.error().toStdString();
    const GreyPicture grey = prepareGrey(decoded.image, kLcd, Fit::Inside);
    const int patch = grey.level(128, 64);
    std::printf("quality: 60 %% black over transparent: grey %d\n", patch);
    EXPECT_NEAR(patch, 102, 2);
    EXPECT_EQ(grey.level(10, 10), 255);
}

// A one-pixel checker keeps its half of white's light (50 % white dithered in light)
// whether it comes as a PNG or as a JPEG that could be decoded smaller: a decoder's
// shrink averages gamma-encoded values and would make it a fifth white.
TEST(PictureQuality, CheckerJpegKeepsItsTone)
{
    QImage checker(kPictureSize, QImage::Format_RGB32);
    for (int y = 0; y < checker.height(); ++y)
        for (int x = 0; x < checker.width(); ++x)
            checker.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : kBlack);
    ImportOptions options;
    options.autoThreshold = true;
    options.oneBit.dither = Dither::FloydSteinberg;
    const ImportResult png =
        importPictureData(encoded(checker, "PNG"), QStringLiteral("checker.png"), kLcd, options);
    const ImportResult jpeg =
        importPictureData(encoded(checker, "JPEG"), QStringLiteral("checker.jpg"), kLcd, options);
    ASSERT_TRUE(png.status.ok());
    ASSERT_TRUE(jpeg.status.ok());
    const double pngWhite = 1 - blackShare(png.image);
    const double jpegWhite = 1 - blackShare(jpeg.image);
    std::printf("checker white: PNG %.1f %%, JPEG %.1f %%\n", 100 * pngWhite, 100 * jpegWhite);
    EXPECT_NEAR(pngWhite, 0.5, 0.02);
    EXPECT_NEAR(jpegWhite, pngWhite, 0.02);
    // Halved in light, as a JPEG that is larger than needed is: half the light everywhere,
    // in colour and in grey, and in the odd last column (its two rows alone).
    for (const QImage &picture :
         {checker, checker.convertToFormat(QImage::Format_Grayscale8), checker.copy(0, 0, 9, 4)}) {
        const QImage half = halvedInLight(picture);
        ASSERT_EQ(half.size(), QSize((picture.width() + 1) / 2, (picture.height() + 1) / 2));
        for (int x = 0; x < half.width(); ++x) {
            EXPECT_NEAR(qGray(half.pixel(x, 0)), 188, 1) << x;
        }
    }
}

// A drawing of 1-pixel lines shrunk 2:1 with the Auto threshold keeps its lines: at
// least 97 % of the drawn pixels land on black LCD pixels, in no more pieces than were
// drawn (two more at most, where a line's ends are lighter). A hard split of the greys
// drops the lightest of them.
TEST(PictureQuality, ThinLinesShrunkTwiceKeepTheirPixelsAndPieces)
{
    const QSize size(2 * kLcd.width(), 2 * kLcd.height());
    QImage drawing(size, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    {
        QPainter painter(&drawing);
        painter.setPen(QPen(Qt::black, 1));
        // Lines at every slope, three open boxes and circles of three sizes.
        for (int i = 0; i < 8; ++i) {
            painter.drawLine(10 + 30 * i, 10, 30 + 30 * i + 5 * i, 120 - 9 * i);
            painter.drawLine(10, 140 + 12 * i, 200, 150 + 20 * i - 3 * i * i / 2);
        }
        painter.drawRect(270, 20, 60, 40);
        painter.drawRect(350, 21, 41, 63);
        painter.drawRect(270, 90, 121, 31);
        painter.drawEllipse(QPoint(300, 190), 30, 30);
        painter.drawEllipse(QPoint(390, 190), 15, 45);
        painter.drawEllipse(QPoint(460, 120), 30, 80);
    }
    const auto pieces = [](const QImage &image) {
        const int w = image.width();
        const int h = image.height();
        std::vector<bool> seen(std::size_t(w) * h, false);
        int count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (seen[std::size_t(y) * w + x] || !isBlack(image, x, y))
                    continue;
                ++count;
                std::vector<QPoint> todo{{x, y}};
                seen[std::size_t(y) * w + x] = true;
                while (!todo.empty()) {
                    const QPoint p = todo.back();
                    todo.pop_back();
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int qx = p.x() + dx;
                            const int qy = p.y() + dy;
                            if (qx < 0 || qy < 0 || qx >= w || qy >= h ||
                                seen[std::size_t(qy) * w + qx] || !isBlack(image, qx, qy))
                                continue;
                            seen[std::size_t(qy) * w + qx] = true;
                            todo.push_back({qx, qy});
                        }
                }
            }
        return count;
    };
    const ImportResult r = importFile(drawing, Dither::None);
    ASSERT_TRUE(r.status.ok()) << r.status.error().toStdString();
    int drawn = 0;
    int kept = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (!isBlack(drawing, x, y))
                continue;
            ++drawn;
            kept += isBlack(r.image, x / 2, y / 2);
        }
    const int drawnPieces = pieces(drawing);
    const int keptPieces = pieces(r.image);
    std::printf("quality: thin lines at 2:1, threshold %d: %.1f %% of the pixels kept, %d "
                "pieces of %d drawn\n",
                r.threshold, 100.0 * kept / drawn, keptPieces, drawnPieces);
    EXPECT_GE(double(kept) / drawn, 0.97);
    EXPECT_LE(keptPieces, drawnPieces + 2);
    EXPECT_GT(blackShare(r.image), 0.0);
}

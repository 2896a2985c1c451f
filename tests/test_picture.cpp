// Fitting, grey levels, thresholds, dithering and inversion of the picture library.
#include "picture/greypicture.h"
#include "picture/onebit.h"
#include "picture/pictureimport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace picture;

namespace {

// QImage::pixel reports a pixel of an RGB32 image with alpha 0xFF, so both constants carry that
// alpha too; without it no comparison in the helpers below would match.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The rectangle is filled without antialiasing, so its edges stay sharp and the tests can compare
// boxes and counts exactly.
QImage whiteWithBlack(QSize size, QRect black)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter is a temporary that is destroyed at the end of this statement, so painting has
    // finished before the image is returned.
    QPainter(&image).fillRect(black, Qt::black);
    return image;
}

// The smallest rectangle holding every black pixel, and how many there are.
struct BlackArea
{
    // Stays a null QRect when no pixel is black. That equals QRect(0, 0, 0, 0) and a default
    // QRect, which is how the tables below write "nothing black".
    QRect box;
    int count = 0;
};
// Callers check the box and the count together: the box shows where the black lies, and a count
// equal to the box's width times height shows that it has no holes. Near-black pixels do not
// count, only exact kBlack.
BlackArea blackArea(const QImage &image)
{
    BlackArea area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == kBlack) {
                // Uniting with a null rectangle yields the other one, so the first black pixel
                // sets the box without a special case. Black at (3, 2) and (5, 2) gives the box
                // (3, 2, 3, 1).
                area.box |= QRect(x, y, 1, 1);
                ++area.count;
            }
    return area;
}

bool onlyBlackAndWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBlack && image.pixel(x, y) != kWhite)
                return false;
    return true;
}

// Takes a level from 0 to 255; the cast to a byte would wrap anything else.
GreyPicture flatGrey(QSize size, int level)
{
    // The width is widened before the multiplication, so the pixel count is computed as
    // std::size_t and not as int.
    return {
        size,
        {},
        std::vector<std::uint8_t>(std::size_t(size.width()) * size.height(), std::uint8_t(level))};
}

// A photo-like grey picture: a diagonal ramp with a little pseudo-random noise.
GreyPicture rampWithNoise(QSize size)
{
    GreyPicture grey = flatGrey(size, 0);
    // A fixed seed makes the same picture on each run, so the shares measured on it can be
    // repeated.
    unsigned seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Unsigned arithmetic wraps by definition, which this generator relies on. The noise
            // is taken from the bits above the lowest 16, as the low bits of such a generator
            // repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 31) - 15;
            // The divisor is the largest x + y, so the ramp runs from 0 in the top-left corner to
            // 255 in the bottom-right one. The size must therefore hold more than one pixel. Noise
            // of -15 to 15 can push the sum out of range, hence the clamp below.
            const int level = (x + y) * 255 / (size.width() + size.height() - 2) + noise;
            grey.levels[std::size_t(y) * size.width() + x] =
                std::uint8_t(std::clamp(level, 0, 255));
        }
    return grey;
}

// Needs an image with at least one pixel. The cast to double comes before the division, which
// would otherwise be done in whole numbers and drop the fraction.
double blackShare(const QImage &image)
{
    return double(blackArea(image).count) / (image.width() * image.height());
}

// Counts runs of either colour, so a solid white stretch is found as well as a black one.
int longestRunInARow(const QImage &image)
{
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // The test for x > 0 starts a new run on each row, so a run never joins the end of one
            // row to the start of the next, and pixel(-1, y) is not read. A row of black, black,
            // white gives 1, 2, 1.
            run = x > 0 && image.pixel(x, y) == image.pixel(x - 1, y) ? run + 1 : 1;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// Names the dither in failure messages, since most tests here loop over several of them.
const char *nameOf(Dither d)
{
    switch (d) {
    case Dither::None:
        return "None";
    case Dither::FloydSteinberg:
        return "FloydSteinberg";
    case Dither::Atkinson:
        return "Atkinson";
    case Dither::Bayer4:
        return "Bayer4";
    case Dither::Bayer8:
        return "Bayer8";
    }
    // Reached only by a value outside the cases above. With no default label, compilers that check
    // switches can warn when an enumerator is not handled.
    return "?";
}

// The loops over all modes use this list, so a new Dither value is tested there only once it is
// added by hand.
constexpr Dither kAllDithers[] = {Dither::None, Dither::FloydSteinberg, Dither::Atkinson,
                                  Dither::Bayer4, Dither::Bayer8};
constexpr Dither kDithering[] = {Dither::FloydSteinberg, Dither::Atkinson, Dither::Bayer4,
                                 Dither::Bayer8};

} // namespace

// Each picture is pure black on white and goes through the whole import, so the black box in the
// result shows directly how the fit scaled and placed it.
TEST(PictureFit, WhereThePictureLandsOnEachLcd)
{
    const QSize wide(400, 100);
    const QSize tall(100, 400);
    // A band in the middle of the wide picture and one across the tall picture: their
    // edges land on whole LCD pixels for these sizes.
    const QRect wideBand(150, 0, 100, 100);
    const QRect tallBand(0, 175, 100, 50);
    struct Case
    {
        QSize picture;
        QRect black;
        QSize lcd;
        Fit fit;
        QRect expected;
    };
    // Inside scales 400 x 100 by 0.64 to 256 x 64 and centres it from y = 32. FillCrop scales it
    // by 1.28 to 512 x 128 and cuts 128 columns from each side, so the band at 192 lands at 64.
    // Stretch scales each axis on its own. Original copies from the top-left corner, cutting what
    // is too large and leaving white around what is too small.
    const Case cases[] = {
        {wide, QRect({0, 0}, wide), {256, 128}, Fit::Inside, {0, 32, 256, 64}},
        {wide, QRect({0, 0}, wide), {128, 64}, Fit::Inside, {0, 16, 128, 32}},
        {wide, QRect({0, 0}, wide), {128, 128}, Fit::Inside, {0, 48, 128, 32}},
        {tall, QRect({0, 0}, tall), {256, 128}, Fit::Inside, {112, 0, 32, 128}},
        {tall, QRect({0, 0}, tall), {240, 64}, Fit::Inside, {112, 0, 16, 64}},
        {wide, wideBand, {256, 128}, Fit::Inside, {96, 32, 64, 64}},
        {wide, QRect({0, 0}, wide), {256, 128}, Fit::FillCrop, {0, 0, 256, 128}},
        {tall, QRect({0, 0}, tall), {128, 32}, Fit::FillCrop, {0, 0, 128, 32}},
        {wide, wideBand, {256, 128}, Fit::FillCrop, {64, 0, 128, 128}},
        {tall, tallBand, {128, 128}, Fit::FillCrop, {0, 32, 128, 64}},
        {wide, QRect({0, 0}, wide), {128, 32}, Fit::Stretch, {0, 0, 128, 32}},
        {tall, QRect({0, 0}, tall), {256, 64}, Fit::Stretch, {0, 0, 256, 64}},
        {wide, wideBand, {256, 128}, Fit::Stretch, {96, 0, 64, 128}},
        {{50, 20}, {0, 0, 50, 20}, {128, 64}, Fit::Original, {0, 0, 50, 20}},
        {{50, 20}, {10, 5, 20, 10}, {240, 128}, Fit::Original, {10, 5, 20, 10}},
        {wide, QRect({0, 0}, wide), {240, 64}, Fit::Original, {0, 0, 240, 64}},
        {wide, wideBand, {256, 128}, Fit::Original, {150, 0, 100, 100}},
    };
    for (const Case &c : cases) {
        // The false turns the automatic threshold off, and the empty braces take the default
        // one-bit options.
        const ImportResult r =
            importImage(whiteWithBlack(c.picture, c.black), c.lcd, {c.fit, false, {}});
        // A failed import ends the test here, because the checks below need its image.
        ASSERT_TRUE(r.status.ok()) << r.status.error().toStdString();
        ASSERT_EQ(r.image.size(), c.lcd);
        const BlackArea area = blackArea(r.image);
        EXPECT_EQ(area.box, c.expected)
            << c.picture.width() << "x" << c.picture.height() << " on " << c.lcd.width() << "x"
            << c.lcd.height() << " fit " << int(c.fit);
        // Solid: nothing black outside the box, nothing white inside it.
        EXPECT_EQ(area.count, c.expected.width() * c.expected.height());
    }
}

// The block sits off centre in a picture that is not square, so each turn and flip in the table
// moves it to a place that shows whether the two were applied in the right order.
TEST(PictureFit, TurnAndFlipComeBeforeTheFit)
{
    // A 40 x 20 picture with a black block in its top-left corner.
    const QImage corner = whiteWithBlack({40, 20}, {0, 0, 10, 5});
    // 400 x 200 with a black block in its top-left quarter of a quarter.
    const QImage large = whiteWithBlack({400, 200}, {0, 0, 100, 50});
    struct Case
    {
        // Only a reference is kept, so the pictures above must live as long as the table.
        const QImage &picture;
        Fit fit;
        Rotation rotation;
        Flip flip;
        QRect expected;
    };
    // A quarter turn clockwise makes 40 x 20 into 20 x 40 and takes the top-left block to the
    // top-right corner: x = 20 - 5 = 15, now 5 wide and 10 high. For the large picture, Inside
    // then scales by 0.32, so the block at x = 150 lands at 96 + 48 = 144.
    const Case cases[] = {
        {corner, Fit::Original, Rotation::By0, Flip::None, {0, 0, 10, 5}},
        {corner, Fit::Original, Rotation::By90, Flip::None, {15, 0, 5, 10}}, // clockwise
        {corner, Fit::Original, Rotation::By180, Flip::None, {30, 15, 10, 5}},
        {corner, Fit::Original, Rotation::By270, Flip::None, {0, 30, 5, 10}},
        {corner, Fit::Original, Rotation::By0, Flip::Horizontal, {30, 0, 10, 5}},
        {corner, Fit::Original, Rotation::By0, Flip::Vertical, {0, 15, 10, 5}},
        // The flip mirrors the turned picture.
        {corner, Fit::Original, Rotation::By90, Flip::Horizontal, {0, 0, 5, 10}},
        {corner, Fit::Original, Rotation::By90, Flip::Vertical, {15, 30, 5, 10}},
        // Turned 200 x 400, fitted inside 256 x 128 as 64 x 128 from x = 96.
        {large, Fit::Inside, Rotation::By90, Flip::None, {144, 0, 16, 32}},
        {large, Fit::Inside, Rotation::By270, Flip::Vertical, {96, 0, 16, 32}},
        {large, Fit::Stretch, Rotation::By180, Flip::None, {192, 96, 64, 32}},
        // Original size keeps the top-left of the turned picture: its 128 rows of 400.
        {large, Fit::Original, Rotation::By270, Flip::None, {0, 0, 0, 0}},
        {large, Fit::Original, Rotation::By90, Flip::None, {150, 0, 50, 100}},
    };
    for (const Case &c : cases) {
        ImportOptions options{c.fit, false, {}};
        // Set after construction, so the braces above list only the fit, the automatic threshold
        // and the one-bit options.
        options.orientation = {c.rotation, c.flip};
        const ImportResult r = importImage(c.picture, {256, 128}, options);
        ASSERT_TRUE(r.status.ok()) << r.status.error().toStdString();
        const BlackArea area = blackArea(r.image);
        EXPECT_EQ(area.box, c.expected)
            << "fit " << int(c.fit) << " rotation " << int(c.rotation) << " flip " << int(c.flip);
        // For an empty expected box this asks for 0 black pixels, so the row whose block is cut
        // off needs no branch of its own.
        EXPECT_EQ(area.count, c.expected.width() * c.expected.height());
    }
}

TEST(PictureFit, FillAndCropKeepsThePartTheCropPositionSays)
{
    // 400 x 100 with a black band at 150 .. 249: filled onto 128 x 128 it is 512 x 128
    // with the band at 192 .. 319, and 384 columns to spare. A tall one the other way.
    const QImage wide = whiteWithBlack({400, 100}, {150, 0, 100, 100});
    const QImage tall = whiteWithBlack({100, 400}, {0, 150, 100, 100});
    struct Case
    {
        const QImage &picture;
        QPointF cropAt;
        QRect expected;
    };
    // The position is a share of the spare length. On the wide picture 0.25 starts the cut at 0.25
    // * 384 = 96, so the band at 192 appears at 96 and 32 of its columns still fit; 0.75 starts at
    // 288 and leaves only the band's last 32 columns. The other coordinate has nothing to spare
    // along its axis and changes nothing.
    const Case cases[] = {
        {wide, {0.5, 0.5}, {0, 0, 128, 128}},
        {wide, {0, 0.5}, {}},
        {wide, {0.25, 0}, {96, 0, 32, 128}},
        {wide, {0.75, 1}, {0, 0, 32, 128}},
        {wide, {1, 0.5}, {}},
        {wide, {-3, 0.5}, {}}, // clamped to 0
        {tall, {0.5, 0.25}, {0, 96, 128, 32}},
        {tall, {0.9, 0.75}, {0, 0, 128, 32}},
    };
    for (const Case &c : cases) {
        Placement placement(Fit::FillCrop);
        placement.cropAt = c.cropAt;
        const GreyPicture grey = prepareGrey(c.picture, {128, 128}, placement);
        const BlackArea area = blackArea(toOneBit(grey, {}));
        EXPECT_EQ(area.box, c.expected) << c.cropAt.x() << "," << c.cropAt.y();
        EXPECT_EQ(area.count, c.expected.width() * c.expected.height());
        // The two steps give the same: fit once, then place for each crop position.
        const LightPicture fitted = fitLight(c.picture, {128, 128}, placement);
        // The fitted picture keeps its full scaled size and is not yet cut to the LCD, which is
        // what allows another crop position to be placed without scaling again.
        EXPECT_EQ(fitted.size,
                  c.picture.width() > c.picture.height() ? QSize(512, 128) : QSize(128, 512));
        // The levels must be equal byte for byte, without a tolerance.
        EXPECT_EQ(placeOnLcd(fitted, {128, 128}, placement).levels, grey.levels);
    }
}

// Averaging the stored values of black and white would give about 128; averaging their light gives
// 0.5, which sRGB encodes as 188. The expected level therefore tells the two ways of scaling
// apart.
TEST(PictureGrey, EveryKindOfPictureScalesAlikeInLinearLight)
{
    // A one-pixel checkerboard halved: half the light, level 188, in every format.
    QImage checks(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            checks.setPixel(x, y, (x + y) % 2 ? kWhite : kBlack);
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_Mono, QImage::Format_Indexed8,
          QImage::Format_Grayscale8, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA64}) {
        // The checkerboard holds only pure black and white, which each of these formats can store
        // exactly, so any difference in the result comes from the scaling and not from the
        // conversion.
        const QImage picture = checks.convertToFormat(format);
        const GreyPicture grey = prepareGrey(picture, {32, 16}, Fit::Stretch);
        // When both the lowest and the highest level are 188, the whole picture is flat, without
        // any trace of the pattern.
        const auto [low, high] = std::minmax_element(grey.levels.begin(), grey.levels.end());
        EXPECT_EQ(*low, 188) << "format " << int(format);
        EXPECT_EQ(*high, 188) << "format " << int(format);
    }
    // Enlarged, a black and a white pixel blend in linear light between their centres.
    QImage pair(2, 1, QImage::Format_RGB32);
    pair.setPixel(0, 0, kBlack);
    pair.setPixel(1, 0, kWhite);
    const GreyPicture wide = prepareGrey(pair, {4, 1}, Fit::Stretch);
    // The four new pixel centres lie at 0.25, 0.75, 1.25 and 1.75 of the source, whose own centres
    // are at 0.5 and 1.5. The outer two lie beyond those and keep the edge pixel; the inner two
    // lie a quarter and three quarters of the way. Copying to int makes a failure print numbers
    // and not characters.
    EXPECT_EQ(std::vector<int>(wide.levels.begin(), wide.levels.end()),
              (std::vector<int>{0, 137, 225, 255})); // 25 % and 75 % of the light
}

TEST(PictureGrey, LinearLightLumaOfColoursAndAlphaOverWhite)
{
    struct Case
    {
        QRgb argb;
        int level; // sRGB encoding of the linear-light luma
    };
    // Half-transparent red over white becomes (255, 127, 127) in sRGB values. Level 127 is about
    // 0.212 of the light, so the luma is 0.2126 + 0.7874 * 0.212 = 0.38, which encodes as 166.
    const Case cases[] = {
        {qRgb(255, 0, 0), 127},       // 0.2126
        {qRgb(0, 255, 0), 220},       // 0.7152
        {qRgb(0, 0, 255), 76},        // 0.0722
        {qRgb(188, 188, 188), 188},   // a grey keeps its level
        {qRgb(1, 1, 1), 1},           // also next to black
        {qRgba(0, 0, 0, 0), 255},     // transparent is white
        {qRgba(0, 0, 0, 255), 0},     // opaque black stays black
        {qRgba(0, 0, 0, 128), 127},   // half-transparent black over white in sRGB values,
        {qRgba(255, 0, 0, 128), 166}, // as picture viewers show it, then in linear light
        {qRgba(255, 0, 0, 0), 255},   // colour under alpha 0 does not count
    };
    for (const Case &c : cases) {
        QImage image(4, 4, QImage::Format_ARGB32);
        // This overload stores the raw pixel value, so the alpha goes in unchanged and is not
        // blended.
        image.fill(c.argb);
        const GreyPicture grey = prepareGrey(image, {4, 4}, Fit::Original);
        // The picture is flat, so any pixel would do. One level of tolerance leaves room for
        // rounding.
        EXPECT_NEAR(grey.level(2, 2), c.level, 1) << std::hex << c.argb;
    }
}

TEST(PictureGrey, BlackLogoOnTransparentComesOutBlackOnWhite)
{
    QImage logo(60, 30, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter(&logo).fillRect(20, 10, 20, 10, Qt::black);
    // The drawing is pure black and white once it lies on white, so no mode may add dots around it
    // or holes in it; the exact count would show a single one.
    for (Dither d : kAllDithers) {
        const ImportResult r =
            importImage(logo, {128, 64}, {Fit::Original, false, {128, d, false}});
        ASSERT_TRUE(r.status.ok());
        const BlackArea area = blackArea(r.image);
        EXPECT_EQ(area.box, QRect(20, 10, 20, 10)) << nameOf(d);
        EXPECT_EQ(area.count, 20 * 10) << nameOf(d);
    }
}

// Empty input at each step gives a defined result and no error: a null picture still fills the LCD
// with white, an empty LCD gives no levels, and a grey picture without a size gives a null image.
TEST(PictureGrey, NullPictureIsWhiteAndEmptyLcdIsEmpty)
{
    const GreyPicture white = prepareGrey(QImage(), {128, 32}, Fit::Inside);
    EXPECT_EQ(white.size, QSize(128, 32));
    EXPECT_EQ(std::count(white.levels.begin(), white.levels.end(), 255), 128 * 32);
    EXPECT_TRUE(prepareGrey(whiteWithBlack({8, 8}, {0, 0, 8, 8}), {}, Fit::Inside).levels.empty());
    EXPECT_TRUE(toOneBit(GreyPicture{}, {}).isNull());
}

TEST(PictureThreshold, GreyRampSplitsAtTheThreshold)
{
    QImage ramp(256, 8, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 8; ++y)
            ramp.setPixel(x, y, qRgb(x, x, x));
    // At original size on an LCD of the same size, column x keeps level x, so the number of black
    // columns is the number of levels that turn black.
    const GreyPicture grey = prepareGrey(ramp, {256, 8}, Fit::Original);
    for (int threshold : {0, 1, 64, 128, 200, 255, 256, -5, 999}) {
        const QImage oneBit = toOneBit(grey, {threshold, Dither::None, false});
        // A level is black when it is below the threshold. At 0 nothing is black, at 255 only the
        // last column stays white, and 256 is needed to make all of it black. Values outside 0 to
        // 256 act like the nearer end, so -5 gives 0 columns and 999 gives 256.
        const int split = std::clamp(threshold, 0, 256);
        const BlackArea area = blackArea(oneBit);
        EXPECT_EQ(area.count, split * 8) << threshold;
        // Without black pixels the box is a null rectangle, which differs from QRect(0, 0, 0, 8),
        // so comparing them would fail at threshold 0.
        if (split > 0) {
            EXPECT_EQ(area.box, QRect(0, 0, split, 8)) << threshold;
        }
    }
}

TEST(PictureThreshold, AutoIsOtsuForAPlainThresholdAndNeutralForADither)
{
    // Dark on the left third, light elsewhere: Otsu lands between, far from 128.
    QImage picture(90, 30, QImage::Format_RGB32);
    picture.fill(qRgb(230, 230, 230));
    QPainter(&picture).fillRect(0, 0, 30, 30, QColor(170, 170, 170));
    const GreyPicture grey = prepareGrey(picture, {90, 30}, Fit::Original);
    const int otsu = otsuThreshold(grey);
    // Makes sure the picture really separates the two rules: a value of 128 here would let the
    // check below pass for the wrong reason.
    ASSERT_GT(otsu, 170);
    for (Dither d : kAllDithers) {
        // The 40 is passed along with the automatic threshold to show that it is then ignored.
        const ImportResult r = importImage(picture, {90, 30}, {Fit::Original, true, {40, d}});
        EXPECT_EQ(r.threshold, d == Dither::None ? otsu : 128) << nameOf(d);
        // A threshold of one's own holds for every dither.
        EXPECT_EQ(importImage(picture, {90, 30}, {Fit::Original, false, {40, d}}).threshold, 40);
    }
}

// Black means below the threshold, so a correct split lies above the dark level and at most at the
// light one. For 100 and 101 only 101 will do.
TEST(PictureThreshold, OtsuLandsBetweenTwoLevels)
{
    struct Case
    {
        int dark;
        int light;
        int darkColumns; // of 100
    };
    const Case cases[] = {{0, 255, 50},  {50, 200, 50}, {100, 101, 30},
                          {10, 240, 10}, {0, 1, 90},    {254, 255, 50}};
    for (const Case &c : cases) {
        GreyPicture grey = flatGrey({100, 10}, c.light);
        // Levels are stored row by row, 100 to a row here, so this darkens the first columns of
        // each row.
        for (int y = 0; y < 10; ++y)
            std::fill_n(grey.levels.begin() + y * 100, c.darkColumns, std::uint8_t(c.dark));
        const int t = otsuThreshold(grey);
        EXPECT_GT(t, c.dark) << c.dark << "/" << c.light;
        EXPECT_LE(t, c.light) << c.dark << "/" << c.light;
        EXPECT_EQ(blackArea(toOneBit(grey, {t, Dither::None, false})).count, c.darkColumns * 10);
    }
    // A single level offers no split, and an empty picture offers no levels, so both fall back to
    // the neutral 128 and not to the level found.
    EXPECT_EQ(otsuThreshold(flatGrey({30, 30}, 77)), 128);
    EXPECT_EQ(otsuThreshold(GreyPicture{}), 128);
}

TEST(PictureDither, HalfToneIsHalfBlackWithoutLongRuns)
{
    // Level 188 gives 50.3 % of white's light; level 128 is 50.2 % of the screen values,
    // the scale Atkinson works in with either tone.
    struct Case
    {
        Dither dither;
        Tone tone;
        int halfLevel;
    };
    // Each level is about half of full scale in the measure its row works in, so the same bounds
    // on the black share fit all rows.
    const Case cases[] = {
        {Dither::FloydSteinberg, Tone::Light, 188}, {Dither::FloydSteinberg, Tone::Screen, 128},
        {Dither::Atkinson, Tone::Light, 128},       {Dither::Atkinson, Tone::Screen, 128},
        {Dither::Bayer4, Tone::Light, 188},         {Dither::Bayer4, Tone::Screen, 128},
        {Dither::Bayer8, Tone::Light, 188},         {Dither::Bayer8, Tone::Screen, 128},
    };
    for (const Case &c : cases) {
        // The picture has 32768 pixels, so the bounds below accept from 14746 to 18022 black ones.
        // Threshold 128 is the neutral setting and must not shift the balance.
        const QImage oneBit =
            toOneBit(flatGrey({256, 128}, c.halfLevel), {128, c.dither, false, c.tone});
        const double share = blackShare(oneBit);
        EXPECT_GE(share, 0.45) << nameOf(c.dither) << " tone " << int(c.tone);
        EXPECT_LE(share, 0.55) << nameOf(c.dither) << " tone " << int(c.tone);
        // An even black share could also come from solid blocks. For the two error-diffusing modes
        // the run length rules that out.
        if (c.dither == Dither::FloydSteinberg || c.dither == Dither::Atkinson) {
            EXPECT_LT(longestRunInARow(oneBit), 8) << nameOf(c.dither) << " tone " << int(c.tone);
        }
    }
}

TEST(PictureDither, FlatWhiteAndBlackStayAtEveryThreshold)
{
    // Pure white and pure black must come through exactly, so one stray dot among the 16384 pixels
    // fails the test, even with a threshold far from neutral.
    for (Dither d : kAllDithers) {
        for (int threshold : {1, 60, 128, 200, 255}) {
            if (d == Dither::None && threshold != 128)
                continue; // a hard threshold moves the split by design
            const QImage white = toOneBit(flatGrey({256, 64}, 255), {threshold, d, false});
            const QImage black = toOneBit(flatGrey({256, 64}, 0), {threshold, d, false});
            EXPECT_EQ(blackArea(white).count, 0) << nameOf(d) << " " << threshold;
            EXPECT_EQ(blackArea(black).count, 256 * 64) << nameOf(d) << " " << threshold;
        }
    }
}

TEST(PictureDither, HigherThresholdIsDarker)
{
    // The ramp has levels on both sides of 96, 128 and 160 and between them, so each step of the
    // threshold has pixels to move and the strict comparisons below can hold in every mode.
    const GreyPicture grey = rampWithNoise({256, 128});
    for (Dither d : kAllDithers) {
        const double lighter = blackShare(toOneBit(grey, {96, d, false}));
        const double neutral = blackShare(toOneBit(grey, {128, d, false}));
        const double darker = blackShare(toOneBit(grey, {160, d, false}));
        EXPECT_LT(lighter, neutral) << nameOf(d);
        EXPECT_LT(neutral, darker) << nameOf(d);
    }
}

TEST(PictureInvert, SwapsEveryPixelInEveryMode)
{
    const GreyPicture grey = rampWithNoise({240, 64});
    for (Dither d : kAllDithers) {
        const QImage plain = toOneBit(grey, {128, d, false});
        const QImage inverted = toOneBit(grey, {128, d, true});
        // The pixel comparisons below rely on this format and size, so a mismatch ends the test
        // first.
        ASSERT_EQ(plain.format(), QImage::Format_RGB32);
        ASSERT_EQ(plain.size(), QSize(240, 64));
        EXPECT_TRUE(onlyBlackAndWhite(plain)) << nameOf(d);
        int swapped = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 240; ++x)
                swapped += inverted.pixel(x, y) == (plain.pixel(x, y) == kBlack ? kWhite : kBlack);
        EXPECT_EQ(swapped, 240 * 64) << nameOf(d);
    }
}

// Brightness, contrast and gamma on a grey ramp, level by level: each moves the light
// as its range says, the neutral settings leave every level, and the import applies them
// before the threshold and the dither.
TEST(PictureLight, BrightnessContrastAndGammaOnAGreyRamp)
{
    // Each row holds the levels 0 to 255 in order, so level(x, y) is x, and a result can be looked
    // up by the level that went in.
    GreyPicture ramp{QSize(256, 4), {}, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.levels.push_back(std::uint8_t(x));
    // Brightness and contrast are percentages of the light, not of the level. Brightness 50 takes
    // black to half the light, level 188. Contrast turns about that same point: 50 doubles the
    // distance from it, so a quarter of the light (137) falls to 0 and three quarters (225) rise
    // to 255. Gamma raises the light to 1 / gamma: 0.5 squares half the light to a quarter, 188 to
    // 137. Settings beyond the range act like its end, so brightness 300 equals 100 and gamma 100
    // equals 10.
    const struct
    {
        LightAdjustment adjustment;
        int in;
        int out; // give or take one level
    } cases[] = {
        {{100, 0, 1}, 0, 255},    {{100, 0, 1}, 128, 255}, {{-100, 0, 1}, 255, 0},
        {{50, 0, 1}, 0, 188},     {{-50, 0, 1}, 255, 188}, {{50, 0, 1}, 255, 255},
        {{0, 100, 1}, 186, 0},    {{0, 100, 1}, 190, 255}, {{0, -100, 1}, 0, 188},
        {{0, -100, 1}, 255, 188}, {{0, 50, 1}, 137, 0},    {{0, 50, 1}, 225, 255},
        {{0, 50, 1}, 188, 188},   {{0, 0, 2.2}, 128, 187}, {{0, 0, 0.5}, 188, 137},
        {{0, 0, 10}, 0, 0},       {{0, 0, 10}, 255, 255},  {{0, 0, 0.1}, 254, 245},
        {{300, 0, 1}, 0, 255},    {{0, 0, 10}, 1, 178},    {{0, 0, 100}, 1, 178},
    };
    for (const auto &c : cases) {
        const GreyPicture out = adjusted(ramp, c.adjustment);
        ASSERT_EQ(out.levels.size(), ramp.levels.size());
        EXPECT_NEAR(out.level(c.in, 2), c.out, 1)
            << c.adjustment.brightness << " " << c.adjustment.contrast << " " << c.adjustment.gamma
            << " at " << c.in;
    }
    // Neutral settings must return the levels exactly, without the tolerance of one used above.
    EXPECT_EQ(adjusted(ramp, {}).levels, ramp.levels);
    // Every adjustment keeps the order of the levels.
    const GreyPicture curve = adjusted(ramp, {20, 30, 1.8});
    // Checks the first row only, as the ramp starts again at 0 on the next. Equal neighbours are
    // allowed, since levels may merge where the light is cut off at black or white.
    EXPECT_TRUE(std::is_sorted(curve.levels.begin(), curve.levels.begin() + 256));

    // Through the import: lighter with brightness, both at a fixed threshold and dithered.
    QImage picture(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            picture.setPixel(x, y, qRgb(x, x, x));
    for (const Dither dither : {Dither::None, Dither::FloydSteinberg}) {
        ImportOptions plain{Fit::Original, false, {128, dither}};
        ImportOptions lighter = plain;
        lighter.oneBit.light = {40, 0, 1};
        const int before = blackArea(importImage(picture, {256, 64}, plain).image).count;
        const int after = blackArea(importImage(picture, {256, 64}, lighter).image).count;
        // With the plain threshold, columns 0 to 127 are black before, 128 * 64 = 8192 pixels, so
        // fewer than 6144 may remain. Asking for a quarter less keeps a change of a few pixels
        // from passing.
        EXPECT_LT(after, before * 3 / 4) << nameOf(dither);
        // The Auto threshold is found on the adjusted light.
        ImportOptions automatic = lighter;
        automatic.autoThreshold = true;
        // Repeats the import's steps by hand: fit to grey, adjust the light, then look for the
        // threshold. Taking it from the unadjusted grey would describe a picture that is no longer
        // the one being split.
        const int otsu = otsuThreshold(
            adjusted(prepareGrey(picture, {256, 64}, Fit::Original), lighter.oneBit.light));
        // With a dither the automatic threshold is the neutral 128, whatever the light, so there
        // is no Otsu value to compare.
        if (dither == Dither::None) {
            EXPECT_EQ(importImage(picture, {256, 64}, automatic).threshold, otsu);
        }
    }
}

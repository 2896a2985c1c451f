#include "picture/onebit.h"

#include "picture/srgbtables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace picture {

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

struct Ink
{
    QRgb dark;
    QRgb light;
};

// The share of white each grey level asks for in the tone scale, 0 .. 1, after the
// threshold's tone remap.
std::array<float, 256> toneLevels(int threshold, Tone scale)
{
    std::array<float, 256> base{};
    if (scale == Tone::Light) {
        base = srgb::linearFloat();
    } else {
        for (int level = 0; level < 256; ++level)
            base[level] = float(level) / 255.0f;
    }
    const int t = std::clamp(threshold, 1, 254);
    if (t == 128)
        return base;
    std::array<float, 256> out{};
    for (int level = 0; level < 256; ++level) {
        const float toned = level < t ? float(level) * 128.0f / float(t)
                                      : 128.0f + float(level - t) * 127.0f / float(255 - t);
        const int below = std::min(254, int(toned));
        const float part = toned - float(below);
        out[level] = base[below] + part * (base[below + 1] - base[below]);
    }
    return out;
}

void hardThreshold(const GreyPicture &grey, int threshold, Ink ink, QRgb *out)
{
    const int t = std::clamp(threshold, 0, 256);
    std::array<QRgb, 256> colourOf{};
    for (int level = 0; level < 256; ++level)
        colourOf[level] = level < t ? ink.dark : ink.light;
    const std::size_t n = grey.levels.size();
    for (std::size_t i = 0; i < n; ++i)
        out[i] = colourOf[grey.levels[i]];
}

// Error diffusion runs in fixed point, the tone scale 0 .. kOne: the error carried from pixel
// to pixel is a chain of dependent steps, and integer steps are the shortest.
constexpr int kOne = 1 << 16;
constexpr int kHalf = kOne / 2;

std::array<int, 256> fixedPoint(const std::array<float, 256> &tone)
{
    std::array<int, 256> out{};
    for (int level = 0; level < 256; ++level)
        out[level] = int(std::lround(tone[level] * kOne));
    return out;
}

// Each row is walked in its own direction (serpentine) and a pixel's error is spread on
// ahead of it. The shares for the pixels still to come on this row and below are kept in
// registers and stored once complete, so the buffers are touched once or twice a pixel.
struct Row
{
    const std::uint8_t *in;
    QRgb *out;
    int first; // x of the first pixel in walking order
    int step;  // +1 or -1
};

Row rowOf(const GreyPicture &grey, QRgb *out, int y)
{
    const int w = grey.size.width();
    const bool forward = y % 2 == 0;
    return {&grey.levels[std::size_t(y) * w], out + std::size_t(y) * w, forward ? 0 : w - 1,
            forward ? 1 : -1};
}

// Black or white for the value; returns the error left over. (A branch: on smooth
// pictures it is well predicted, and it measured faster than arithmetic selection.)
inline int quantise(int value, Ink ink, QRgb &pixel)
{
    const bool dark = value < kHalf;
    pixel = dark ? ink.dark : ink.light;
    return value - (dark ? 0 : kOne);
}

// Floyd-Steinberg: 7/16 to the next pixel, 3/16, 5/16 and 1/16 to the three below. Only
// the error along the row is a chain of dependent steps; the walk along a row keeps just
// that chain and writes each pixel's error and a dark mask. What the errors give the row
// below (3, 5 and 1 times them, divided by 16 when read: only fractions of 1/65536 are
// rounded away) and the ink colours are computed in passes the compiler vectorises.
void floydSteinberg(const GreyPicture &grey, const std::array<int, 256> &tone, Ink ink, QRgb *out)
{
    const int w = grey.size.width();
    std::vector<int> errors(std::size_t(w) + 2, 0); // padded by a zero on each side
    int *const error = errors.data() + 1;
    std::vector<int> fromAbove(std::size_t(w), 0); // the error the row above hands on
    int *const above = fromAbove.data();
    for (int y = 0; y < grey.size.height(); ++y) {
        const Row row = rowOf(grey, out, y);
        const int end = row.first + w * row.step;
        int ahead = 0; // for the next pixel on this row
        for (int x = row.first; x != end; x += row.step) {
            const int value = tone[row.in[x]] + above[x] + ahead;
            // All ones below the middle, else zero (the shift keeps the sign).
            const int dark = (value - kHalf) >> 31;
            row.out[x] = QRgb(dark);
            error[x] = value - kOne + (dark & kOne);
            // 7/16 of that error without a branch on the chain: 7 * kOne / 16 is whole,
            // so being dark only adds a constant.
            ahead = (((value - kOne) * 7) >> 4) + (dark & (kOne * 7 / 16));
        }
        // A pixel below takes 3/16 of the error one step further along the walk above it,
        // 5/16 of the one straight above and 1/16 of the one a step back.
        const int *const back = row.step > 0 ? error - 1 : error + 1;
        const int *const forth = row.step > 0 ? error + 1 : error - 1;
        for (int x = 0; x < w; ++x)
            above[x] = (forth[x] * 3 + error[x] * 5 + back[x]) >> 4;
    }
    const std::size_t n = std::size_t(w) * std::size_t(grey.size.height());
    const QRgb flip = ink.light ^ ink.dark;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = ink.light ^ (flip & out[i]);
}

// Atkinson: 1/8 each to the next two pixels, the three below and the one two rows down;
// the other quarter of the error is dropped, which keeps more contrast.
void atkinson(const GreyPicture &grey, const std::array<int, 256> &tone, Ink ink, QRgb *out)
{
    const int w = grey.size.width();
    constexpr int kPad = 1;
    std::vector<int> buffers[3];
    int *rows[3]; // the current row, the next, the one after
    for (int r = 0; r < 3; ++r) {
        buffers[r].assign(std::size_t(w) + 2 * kPad, 0);
        rows[r] = buffers[r].data() + kPad;
    }
    for (int y = 0; y < grey.size.height(); ++y) {
        const Row row = rowOf(grey, out, y);
        int *current = rows[0];
        int *next = rows[1];
        int *afterNext = rows[2];
        int ahead1 = 0; // for the next pixel on this row
        int ahead2 = 0; // for the one after it
        int belowBack = 0;
        int below = 0;
        const int end = row.first + w * row.step;
        int x = row.first;
        for (; x != end; x += row.step) {
            const int error = quantise(tone[row.in[x]] + current[x] + ahead1, ink, row.out[x]);
            const int share = error >> 3;
            ahead1 = ahead2 + share;
            ahead2 = share;
            next[x - row.step] += belowBack + share; // holds the share from two rows up
            belowBack = below + share;
            below = share;
            afterNext[x] = share; // first share of the row after next
        }
        next[x - row.step] += belowBack;
        // The current row's buffer becomes the row after next: every pixel of it is
        // assigned before it is read, and its padding is cleared so nothing piles up.
        current[-1] = current[w] = 0;
        rows[0] = next;
        rows[1] = afterNext;
        rows[2] = current;
    }
}

// Bayer index matrix of side N (a power of two), built from the 2 x 2 one [0 2; 3 1]:
// the lowest bits of x and y pick the most significant digit.
template <int N> std::array<std::array<int, N>, N> bayerMatrix()
{
    std::array<std::array<int, N>, N> m{};
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            int value = 0;
            for (int bit = 1; bit < N; bit *= 2) {
                const int bx = (x & bit) ? 1 : 0;
                const int by = (y & bit) ? 1 : 0;
                value = value * 4 + 2 * (bx ^ by) + by;
            }
            m[y][x] = value;
        }
    }
    return m;
}

template <int N>
void ordered(const GreyPicture &grey, const std::array<float, 256> &tone, Ink ink, QRgb *out)
{
    static const auto matrix = bayerMatrix<N>();
    // A cell of the matrix turns white from the first grey level whose tone reaches
    // (index + 1/2) / N^2; the tones rise with the level, so one number per cell does.
    std::array<std::array<int, N>, N> firstLight{};
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const float limit = (float(matrix[y][x]) + 0.5f) / float(N * N);
            firstLight[y][x] =
                int(std::lower_bound(tone.begin(), tone.end(), limit) - tone.begin());
        }
    }
    const int w = grey.size.width();
    const int h = grey.size.height();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *in = &grey.levels[std::size_t(y) * w];
        QRgb *line = out + std::size_t(y) * w;
        const std::array<int, N> &limits = firstLight[y % N];
        for (int x = 0; x < w; ++x)
            line[x] = in[x] < limits[x % N] ? ink.dark : ink.light;
    }
}

// How many of the pixels the picture covers (all when it says none) have each level.
using Histogram = std::array<std::int64_t, 256>;
Histogram histogramOf(const GreyPicture &grey)
{
    Histogram histogram{};
    const QRect whole(QPoint(0, 0), grey.size);
    const QRect area = grey.covered.isEmpty() ? whole : grey.covered & whole;
    if (grey.levels.size() == std::size_t(grey.size.width()) * grey.size.height()) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const std::uint8_t *row = &grey.levels[std::size_t(y) * grey.size.width()];
            for (int x = area.left(); x <= area.right(); ++x)
                ++histogram[row[x]];
        }
    }
    return histogram;
}

// The first level from the dark end (or the light end) by which more than `share` of the
// pixels have been counted.
int levelPast(const Histogram &histogram, std::int64_t total, double share, bool fromDark)
{
    std::int64_t counted = 0;
    for (int i = 0; i < 256; ++i) {
        const int level = fromDark ? i : 255 - i;
        counted += histogram[std::size_t(level)];
        if (double(counted) > share * double(total))
            return level;
    }
    return fromDark ? 255 : 0;
}

} // namespace

int autoThreshold(const GreyPicture &grey)
{
    const int otsu = otsuThreshold(grey);
    if (grey.shrink <= kLineArtShrink)
        return otsu;
    const Histogram histogram = histogramOf(grey);
    std::int64_t total = 0;
    for (std::int64_t n : histogram)
        total += n;
    // The ground: the level that, with the two on either side, most pixels have.
    int ground = 0;
    std::int64_t groundCount = -1;
    for (int level = 0; level < 256; ++level) {
        std::int64_t near = 0;
        for (int k = std::max(0, level - 2); k <= std::min(255, level + 2); ++k)
            near += histogram[std::size_t(k)];
        if (near > groundCount) {
            ground = level;
            groundCount = near;
        }
    }
    if (total == 0 || 2 * groundCount < total)
        return otsu;
    const bool lightGround = ground >= otsu;
    constexpr double kNoise = 0.005;
    const int ink = levelPast(histogram, total, kNoise, lightGround);
    const float groundLight = srgb::linearFloat()[std::size_t(ground)];
    const float inkLight = srgb::linearFloat()[std::size_t(ink)];
    if (std::abs(groundLight - inkLight) < 0.1f)
        return otsu; // no ink to speak of
    const double light = groundLight + kInkShare * (inkLight - groundLight);
    // Black below the threshold: on a light ground every level up to that of the ink's
    // share, on a dark ground every level below it.
    const int level = srgb::levelOfLinear16()[std::size_t(std::lround(light * 65535.0))];
    return lightGround ? level + 1 : level;
}

Tone toneScaleOf(Dither dither, Tone chosen)
{
    return dither == Dither::Atkinson ? Tone::Screen : chosen;
}

bool followsTone(Dither dither)
{
    return dither != Dither::None && toneScaleOf(dither, Tone::Light) == Tone::Light;
}

int otsuThreshold(const GreyPicture &grey)
{
    const Histogram histogram = histogramOf(grey);
    std::int64_t count = 0;
    for (std::int64_t n : histogram)
        count += n;
    const double total = double(count);
    double sumAll = 0;
    for (int level = 0; level < 256; ++level)
        sumAll += double(level) * double(histogram[level]);

    // Between-class variance for the dark class 0 .. k; the best k's range.
    double best = 0;
    int firstBest = -1;
    int lastBest = -1;
    double darkCount = 0;
    double darkSum = 0;
    for (int k = 0; k < 255; ++k) {
        darkCount += double(histogram[k]);
        darkSum += double(k) * double(histogram[k]);
        const double lightCount = total - darkCount;
        if (darkCount == 0 || lightCount == 0)
            continue;
        const double diff = darkSum / darkCount - (sumAll - darkSum) / lightCount;
        const double variance = darkCount * lightCount * diff * diff;
        if (variance > best) {
            best = variance;
            firstBest = lastBest = k;
        } else if (variance == best) {
            lastBest = k;
        }
    }
    if (firstBest < 0)
        return 128; // one level or none: nothing to split
    return (firstBest + lastBest) / 2 + 1;
}

QImage toOneBit(const GreyPicture &grey, const OneBitOptions &options)
{
    if (grey.size.isEmpty() ||
        grey.levels.size() != std::size_t(grey.size.width()) * grey.size.height())
        return {};
    if (!options.light.isNeutral()) {
        OneBitOptions rest = options;
        rest.light = {};
        return toOneBit(adjusted(grey, options.light), rest);
    }
    QImage image(grey.size, QImage::Format_RGB32);
    // Format_RGB32 rows are width * 4 bytes with no padding.
    auto *out = reinterpret_cast<QRgb *>(image.bits());
    const Ink ink = options.invert ? Ink{kWhite, kBlack} : Ink{kBlack, kWhite};
    if (options.dither == Dither::None) {
        hardThreshold(grey, options.threshold, ink, out);
        return image;
    }
    const std::array<float, 256> tone =
        toneLevels(options.threshold, toneScaleOf(options.dither, options.tone));
    switch (options.dither) {
    case Dither::FloydSteinberg:
        floydSteinberg(grey, fixedPoint(tone), ink, out);
        break;
    case Dither::Atkinson:
        atkinson(grey, fixedPoint(tone), ink, out);
        break;
    case Dither::Bayer4:
        ordered<4>(grey, tone, ink, out);
        break;
    case Dither::Bayer8:
        ordered<8>(grey, tone, ink, out);
        break;
    case Dither::None:
        break;
    }
    return image;
}

} // namespace picture

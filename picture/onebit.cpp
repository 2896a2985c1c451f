#include "onebit.h"

#include "srgbtables.h"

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

// Linear light of every grey level after the threshold's tone remap.
std::array<float, 256> linearLevels(int threshold)
{
    const auto &linear = srgb::linearFloat();
    std::array<float, 256> out{};
    const int t = std::clamp(threshold, 1, 254);
    if (t == 128)
        return linear;
    for (int level = 0; level < 256; ++level) {
        const float toned =
            level < t ? level * 128.0f / t : 128.0f + (level - t) * 127.0f / float(255 - t);
        const int below = std::min(254, int(toned));
        const float part = toned - below;
        out[level] = linear[below] + part * (linear[below + 1] - linear[below]);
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

// Where a pixel's error goes: offsets along the row (in the row's direction) and rows
// down, with their weights.
struct Share
{
    int dx;
    int dy;
    float weight;
};
constexpr Share kFloydSteinberg[] = {
    {1, 0, 7 / 16.0f}, {-1, 1, 3 / 16.0f}, {0, 1, 5 / 16.0f}, {1, 1, 1 / 16.0f}};
constexpr Share kAtkinson[] = {{1, 0, 1 / 8.0f}, {2, 0, 1 / 8.0f}, {-1, 1, 1 / 8.0f},
                               {0, 1, 1 / 8.0f}, {1, 1, 1 / 8.0f}, {0, 2, 1 / 8.0f}};

template <std::size_t N>
void diffuse(const GreyPicture &grey, const std::array<float, 256> &linear,
             const Share (&shares)[N], Ink ink, QRgb *out)
{
    constexpr int kPad = 2; // the farthest a share reaches along a row
    constexpr int kRows = 3;
    const int w = grey.size.width();
    const int h = grey.size.height();
    const int stride = w + 2 * kPad;
    // Error buffers of the current row and the two below, used as a ring.
    std::vector<float> errors(std::size_t(stride) * kRows, 0.0f);
    for (int y = 0; y < h; ++y) {
        float *rows[kRows];
        for (int r = 0; r < kRows; ++r)
            rows[r] = &errors[std::size_t((y + r) % kRows) * stride + kPad];
        const bool forward = y % 2 == 0;
        const int step = forward ? 1 : -1;
        const std::uint8_t *in = &grey.levels[std::size_t(y) * w];
        QRgb *line = out + std::size_t(y) * w;
        for (int i = 0, x = forward ? 0 : w - 1; i < w; ++i, x += step) {
            const float value = linear[in[x]] + rows[0][x];
            const bool dark = value < 0.5f;
            line[x] = dark ? ink.dark : ink.light;
            const float error = dark ? value : value - 1.0f;
            for (const Share &s : shares)
                rows[s.dy][x + s.dx * step] += error * s.weight;
        }
        std::fill_n(rows[0] - kPad, stride, 0.0f); // becomes the row two below the next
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
void ordered(const GreyPicture &grey, const std::array<float, 256> &linear, Ink ink, QRgb *out)
{
    static const auto matrix = bayerMatrix<N>();
    // A cell of the matrix turns light from the first grey level whose linear light reaches
    // (index + 1/2) / N^2; the remapped levels rise with the level, so one number per
    // cell does.
    std::array<std::array<int, N>, N> firstLight{};
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const float limit = (matrix[y][x] + 0.5f) / (N * N);
            firstLight[y][x] =
                int(std::lower_bound(linear.begin(), linear.end(), limit) - linear.begin());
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

} // namespace

int otsuThreshold(const GreyPicture &grey)
{
    std::array<std::int64_t, 256> histogram{};
    const QRect whole(QPoint(0, 0), grey.size);
    const QRect area = grey.covered.isEmpty() ? whole : grey.covered & whole;
    if (grey.levels.size() == std::size_t(grey.size.width()) * grey.size.height()) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const std::uint8_t *row = &grey.levels[std::size_t(y) * grey.size.width()];
            for (int x = area.left(); x <= area.right(); ++x)
                ++histogram[row[x]];
        }
    }
    std::int64_t count = 0;
    for (std::int64_t n : histogram)
        count += n;
    const double total = double(count);
    double sumAll = 0;
    for (int level = 0; level < 256; ++level)
        sumAll += double(level) * histogram[level];

    // Between-class variance for the dark class 0 .. k; the best k's range.
    double best = 0;
    int firstBest = -1;
    int lastBest = -1;
    double darkCount = 0;
    double darkSum = 0;
    for (int k = 0; k < 255; ++k) {
        darkCount += histogram[k];
        darkSum += double(k) * histogram[k];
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
    QImage image(grey.size, QImage::Format_RGB32);
    // Format_RGB32 rows are width * 4 bytes with no padding.
    auto *out = reinterpret_cast<QRgb *>(image.bits());
    const Ink ink = options.invert ? Ink{kWhite, kBlack} : Ink{kBlack, kWhite};
    if (options.dither == Dither::None) {
        hardThreshold(grey, options.threshold, ink, out);
        return image;
    }
    const std::array<float, 256> linear = linearLevels(options.threshold);
    switch (options.dither) {
    case Dither::FloydSteinberg:
        diffuse(grey, linear, kFloydSteinberg, ink, out);
        break;
    case Dither::Atkinson:
        diffuse(grey, linear, kAtkinson, ink, out);
        break;
    case Dither::Bayer4:
        ordered<4>(grey, linear, ink, out);
        break;
    case Dither::Bayer8:
        ordered<8>(grey, linear, ink, out);
        break;
    case Dither::None:
        break;
    }
    return image;
}

} // namespace picture

#include "picture/lightpicture.h"

#include "picture/srgbtables.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <new>
#include <system_error>
#include <thread>

namespace picture {

namespace {

// Rec. 709 luminance weights.
constexpr double kRedWeight = 0.2126;
constexpr double kGreenWeight = 0.7152;
constexpr double kBlueWeight = 0.0722;

// Luminance is summed in units of 1/16 of 1/65535 of white's light, so the tables keep
// a fraction of the 16-bit step and the sums stay whole numbers.
constexpr int kLumaScale = 16;
constexpr float kWhiteLuma = 65535.0f * kLumaScale;

// The luminance share of each sRGB level of one channel.
struct LumaTables
{
    std::array<std::uint32_t, 256> red{};
    std::array<std::uint32_t, 256> green{};
    std::array<std::uint32_t, 256> blue{};

    LumaTables()
    {
        const auto &linear = srgb::linearFloat();
        for (int level = 0; level < 256; ++level) {
            const double white = double(linear[level]) * double(kWhiteLuma);
            red[level] = std::uint32_t(std::lround(kRedWeight * white));
            green[level] = std::uint32_t(std::lround(kGreenWeight * white));
            blue[level] = std::uint32_t(std::lround(kBlueWeight * white));
        }
    }
};

const LumaTables &lumaTables()
{
    static const LumaTables tables;
    return tables;
}

// Over white in sRGB values, as a picture viewer shows a transparent picture.
inline int overWhite(int channel, int alpha)
{
    return (channel * alpha + 255 * (255 - alpha) + 127) / 255;
}

void lumaOfRow(const QRgb *in, int count, std::uint32_t *out)
{
    const LumaTables &t = lumaTables();
    for (int x = 0; x < count; ++x) {
        const QRgb c = in[x];
        const int alpha = qAlpha(c);
        if (alpha == 255) {
            out[x] = t.red[qRed(c)] + t.green[qGreen(c)] + t.blue[qBlue(c)];
        } else {
            out[x] = t.red[overWhite(qRed(c), alpha)] + t.green[overWhite(qGreen(c), alpha)] +
                     t.blue[overWhite(qBlue(c), alpha)];
        }
    }
}

// The source pixels that make up each new pixel along one side, and their weights.
struct Taps
{
    std::vector<int> first;     // the first source pixel of each new pixel
    std::vector<int> offset;    // where its weights start in `weights`
    std::vector<int> count;     // how many source pixels it takes
    std::vector<float> weights; // summing to 1 for each new pixel
    // Shrinking, the weight of every source pixel but the first and last of a new pixel:
    // those it covers whole.
    float inner = 0;
};

Taps tapsFor(int from, int to)
{
    Taps taps;
    taps.first.reserve(std::size_t(to));
    taps.offset.reserve(std::size_t(to));
    taps.count.reserve(std::size_t(to));
    const double scale = double(from) / to;
    taps.inner = float(1 / scale);
    for (int i = 0; i < to; ++i) {
        taps.offset.push_back(int(taps.weights.size()));
        if (scale >= 1) {
            // The area [start, end) of the source that the new pixel covers.
            const double start = i * scale;
            const double end = (i + 1) * scale;
            const int first = std::min(from - 1, int(std::floor(start)));
            const int last = std::min(from, int(std::ceil(end))); // one past
            taps.first.push_back(first);
            taps.count.push_back(last - first);
            for (int j = first; j < last; ++j) {
                const double covered = std::min(end, double(j + 1)) - std::max(start, double(j));
                taps.weights.push_back(float(std::max(0.0, covered) / scale));
            }
        } else {
            // Between the two source pixels whose centres are nearest.
            const double centre = (i + 0.5) * scale - 0.5;
            int left = int(std::floor(centre));
            double part = centre - left;
            if (left < 0) {
                left = 0;
                part = 0;
            }
            if (left >= from - 1) {
                left = from - 1;
                part = 0;
            }
            taps.first.push_back(left);
            if (part == 0) {
                taps.count.push_back(1);
                taps.weights.push_back(1.0f);
            } else {
                taps.count.push_back(2);
                taps.weights.push_back(float(1 - part));
                taps.weights.push_back(float(part));
            }
        }
    }
    return taps;
}

// Hands out the rows of a part of the picture as straight-alpha ARGB32 in sRGB, converting
// a band of rows at a time for pictures of other formats or colour profiles, so a large
// picture is never copied whole.
class SrgbRows
{
public:
    SrgbRows(const QImage &picture, QRect part) : m_picture(picture), m_part(part)
    {
        const QColorSpace space = picture.colorSpace();
        m_otherSpace = space.isValid() && space != QColorSpace(QColorSpace::SRgb);
        const QImage::Format format = picture.format();
        m_direct =
            !m_otherSpace && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32);
    }

    const QRgb *row(int y) // y within the part, rising from 0
    {
        if (m_direct)
            return reinterpret_cast<const QRgb *>(m_picture.constScanLine(m_part.top() + y)) +
                   m_part.left();
        if (y < m_bandTop || y >= m_bandTop + m_band.height()) {
            constexpr int kBandRows = 64;
            m_bandTop = y;
            m_band = m_picture.copy(m_part.left(), m_part.top() + y, m_part.width(),
                                    std::min(kBandRows, m_part.height() - y));
            m_band.convertTo(QImage::Format_ARGB32);
            if (m_otherSpace)
                m_band.convertToColorSpace(QColorSpace::SRgb);
            // A band the memory cannot hold comes back empty: the picture is refused for
            // its memory, never read through a null row.
            if (m_band.isNull() || m_band.format() != QImage::Format_ARGB32)
                throw std::bad_alloc();
        }
        return reinterpret_cast<const QRgb *>(m_band.constScanLine(y - m_bandTop));
    }

private:
    const QImage &m_picture;
    QRect m_part;
    bool m_otherSpace = false;
    bool m_direct = false;
    QImage m_band;
    int m_bandTop = 0;
};

// Runs work(first, end) over the rows [0, rows) in bands: on the calling thread alone for
// a small picture, else on up to kMaxBandThreads threads of which the calling thread is
// one. A thread the system refuses (under a memory limit) leaves its band to the
// calling thread, so the work is always done. A band that runs out of memory on a helper
// thread is thrown again on the calling thread once every band has ended.
template <class Work> void inBands(int rows, qint64 pixels, const Work &checkedWork)
{
    std::atomic<bool> outOfMemory{false};
    const auto work = [&](int first, int end) {
        try {
            checkedWork(first, end);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
    };
    constexpr qint64 kPixelsPerThread = 1'000'000;
    constexpr int kMaxBandThreads = 4;
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = int(std::clamp<qint64>(pixels / kPixelsPerThread, 1,
                                               std::min({kMaxBandThreads, hardware, rows})));
    if (threads == 1) {
        checkedWork(0, rows);
        return;
    }
    const auto bandStart = [&](int band) { return int(qint64(rows) * band / threads); };
    std::vector<std::thread> helpers;
    std::vector<int> leftOver;
    for (int band = 1; band < threads; ++band) {
        try {
            helpers.emplace_back(work, bandStart(band), bandStart(band + 1));
        } catch (const std::system_error &) {
            leftOver.push_back(band);
        }
    }
    work(0, bandStart(1));
    for (const int band : leftOver)
        work(bandStart(band), bandStart(band + 1));
    for (std::thread &helper : helpers)
        helper.join();
    if (outOfMemory)
        throw std::bad_alloc();
}

// Halves rows [first, end) of the halved picture: each channel of 8 bits at `offsets`
// within a pixel of `step` bytes, as light summed over 2 x 2 and encoded back; the byte
// at `alphaAt` (if not -1) is set opaque.
void halveRows(const QImage &in, QImage &out, int first, int end, int step,
               std::initializer_list<int> offsets, int alphaAt)
{
    const auto &linear = srgb::linear16();
    const auto &levelOf = srgb::levelOfLinear16();
    const int w = in.width();
    const int h = in.height();
    for (int y = first; y < end; ++y) {
        const uchar *top = in.constScanLine(2 * y);
        const uchar *bottom = in.constScanLine(std::min(2 * y + 1, h - 1));
        uchar *target = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const int left = 2 * x;
            const int right = std::min(left + 1, w - 1);
            for (const int c : offsets) {
                const std::uint32_t sum =
                    std::uint32_t(linear[top[left * step + c]]) + linear[top[right * step + c]] +
                    linear[bottom[left * step + c]] + linear[bottom[right * step + c]];
                target[x * step + c] = levelOf[(sum + 2) / 4];
            }
            if (alphaAt >= 0)
                target[x * step + alphaAt] = 0xFF;
        }
    }
}

} // namespace

QImage halvedInLight(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    QImage source = picture;
    const QColorSpace space = source.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace::SRgb);
    const bool grey = source.format() == QImage::Format_Grayscale8;
    if (!grey && source.format() != QImage::Format_RGB32) {
        source.convertTo(QImage::Format_ARGB32);
        if (source.format() != QImage::Format_ARGB32)
            throw std::bad_alloc(); // the conversion found no memory
        // Over white in sRGB values, as scaledLight() lays a transparent picture.
        for (int y = 0; y < source.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const QRgb c = row[x];
                const int a = qAlpha(c);
                row[x] =
                    qRgb(overWhite(qRed(c), a), overWhite(qGreen(c), a), overWhite(qBlue(c), a));
            }
        }
        source.reinterpretAsFormat(QImage::Format_RGB32);
    }

    QImage out((source.width() + 1) / 2, (source.height() + 1) / 2,
               grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (out.isNull())
        return picture; // no memory for it: the whole picture goes on
    out.setColorSpace(QColorSpace::SRgb);
    const int step = grey ? 1 : 4;
    // In memory a pixel of RGB32 is B, G, R and the unused alpha on this machine's order;
    // the three colours are the bytes other than the alpha's.
    const int alpha = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    const auto rows = [&](int first, int end) {
        if (grey)
            halveRows(source, out, first, end, step, {0}, -1);
        else if (alpha == 3)
            halveRows(source, out, first, end, step, {0, 1, 2}, alpha);
        else
            halveRows(source, out, first, end, step, {1, 2, 3}, alpha);
    };
    inBands(out.height(), qint64(source.width()) * source.height(), rows);
    return out;
}

LightPicture scaledLight(const QImage &picture, QRect part, QSize size)
{
    part &= picture.rect();
    LightPicture out;
    if (part.isEmpty() || size.isEmpty())
        return out;
    out.size = size;
    out.shrink =
        std::max({1.0, double(part.width()) / size.width(), double(part.height()) / size.height()});
    const int fromW = part.width();
    const int fromH = part.height();
    const int toW = size.width();
    const Taps across = tapsFor(fromW, toW);
    const Taps down = tapsFor(fromH, size.height());

    // Across first, row by row: the rows at the new width, still of the source's height.
    // The source pixels a new pixel covers whole are summed as whole numbers: the sum
    // then waits on one addition per pixel, not on a multiplication and an addition.
    // Each band of rows is independent of the others: a large picture's bands are shared
    // out to a few threads.
    std::vector<float> narrowed(std::size_t(toW) * std::size_t(fromH));
    const auto narrowRows = [&](int firstRow, int endRow) {
        std::vector<std::uint32_t> luma(static_cast<std::size_t>(fromW));
        SrgbRows rows(picture, part.adjusted(0, firstRow, 0, 0));
        for (int y = firstRow; y < endRow; ++y) {
            lumaOfRow(rows.row(y - firstRow), fromW, luma.data());
            float *target = &narrowed[std::size_t(y) * toW];
            if (fromW == toW) {
                std::copy(luma.begin(), luma.end(), target);
                continue;
            }
            for (int i = 0; i < toW; ++i) {
                const std::uint32_t *in = &luma[std::size_t(across.first[std::size_t(i)])];
                const float *w = &across.weights[std::size_t(across.offset[std::size_t(i)])];
                const int count = across.count[std::size_t(i)];
                float sum = w[0] * float(in[0]);
                if (count > 1) {
                    std::uint64_t whole = 0;
                    for (int k = 1; k < count - 1; ++k)
                        whole += in[k];
                    sum += w[count - 1] * float(in[count - 1]) + across.inner * float(whole);
                }
                target[i] = sum;
            }
        }
    };
    inBands(fromH, qint64(fromW) * fromH, narrowRows);

    // Then down, a whole new row at a time.
    out.light.resize(std::size_t(toW) * std::size_t(size.height()));
    std::vector<float> sum(static_cast<std::size_t>(toW));
    for (int r = 0; r < size.height(); ++r) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const int first = down.first[std::size_t(r)];
        const float *w = &down.weights[std::size_t(down.offset[std::size_t(r)])];
        for (int k = 0; k < down.count[std::size_t(r)]; ++k) {
            const float *in = &narrowed[std::size_t(first + k) * toW];
            const float weight = w[k];
            for (int x = 0; x < toW; ++x)
                sum[std::size_t(x)] += in[x] * weight;
        }
        std::uint16_t *target = &out.light[std::size_t(r) * toW];
        for (int x = 0; x < toW; ++x)
            target[x] = std::uint16_t(
                std::clamp(sum[std::size_t(x)] / float(kLumaScale) + 0.5f, 0.0f, 65535.0f));
    }
    return out;
}

LightPicture oriented(const LightPicture &picture, Orientation orientation)
{
    if (orientation.isUpright())
        return picture;
    LightPicture out;
    out.size = orientedSize(picture.size, orientation);
    out.shrink = picture.shrink;
    out.light.resize(picture.light.size());
    for (int y = 0; y < out.size.height(); ++y) {
        std::uint16_t *target = &out.light[std::size_t(y) * out.size.width()];
        for (int x = 0; x < out.size.width(); ++x) {
            const QPoint from = sourcePixel({x, y}, picture.size, orientation);
            target[x] = picture.at(from.x(), from.y());
        }
    }
    return out;
}

} // namespace picture

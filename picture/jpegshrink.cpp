#include "picture/jpegshrink.h"

#include "picture/srgbtables.h"

#include <QByteArray>
#include <QColorSpace>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// The inverse DCT is put off through libjpeg's module of it (ShrinkPipeline).
#define JPEG_INTERNALS
#include <jpeglib.h>

namespace picture {

namespace {

// libjpeg's errors end in a jump back to the step that failed (see Decompressor), with
// its message kept; its warnings go to qWarning(). Errors are said there too, as the
// image plugin says them (the decoder's process tells a lack of memory by them).
struct ErrorTrap
{
    jpeg_error_mgr manager; // first: libjpeg hands out a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

void sayMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    qWarning("%s", text);
}

void trapError(j_common_ptr info)
{
    auto *trap = reinterpret_cast<ErrorTrap *>(info->err);
    (*info->err->format_message)(info, trap->message);
    (*info->err->output_message)(info);
    std::longjmp(trap->jump, 1);
}

// One decompression. Each step is a call of its own that holds libjpeg's jump target, so
// a jump skips only libjpeg's frames, never an object of ours.
class Decompressor
{
public:
    Decompressor()
    {
        m_info.err = jpeg_std_error(&m_trap.manager);
        m_trap.manager.error_exit = trapError;
        m_trap.manager.output_message = sayMessage;
    }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;
    ~Decompressor() { jpeg_destroy_decompress(&m_info); }

    jpeg_decompress_struct &info() { return m_info; }
    QString error() const { return QString::fromLocal8Bit(m_trap.message); }

    bool readHeader(const uchar *data, qsizetype size)
    {
        if (setjmp(m_trap.jump))
            return false;
        jpeg_create_decompress(&m_info);
        jpeg_mem_src(&m_info, data, static_cast<unsigned long>(size));
        jpeg_save_markers(&m_info, JPEG_APP0 + 2, 0xFFFF); // the colour profile
        if (jpeg_read_header(&m_info, TRUE) != JPEG_HEADER_OK)
            return false;
        // Into the components' own planes, not colours; the sizes are settled now.
        m_info.raw_data_out = TRUE;
        jpeg_calc_output_dimensions(&m_info);
        return true;
    }

    // The colour profile the file holds; empty when it holds none.
    QByteArray colourProfile()
    {
        JOCTET *profile = nullptr;
        unsigned int length = 0;
        if (setjmp(m_trap.jump) || !jpeg_read_icc_profile(&m_info, &profile, &length))
            return {};
        const QByteArray bytes(reinterpret_cast<const char *>(profile), qsizetype(length));
        std::free(profile);
        return bytes;
    }

    bool start()
    {
        if (setjmp(m_trap.jump))
            return false;
        return jpeg_start_decompress(&m_info) == TRUE;
    }

    bool readRaw(JSAMPIMAGE planes, JDIMENSION rows)
    {
        if (setjmp(m_trap.jump))
            return false;
        jpeg_read_raw_data(&m_info, planes, rows);
        return true;
    }

private:
    ErrorTrap m_trap;
    jpeg_decompress_struct m_info{};
};

// The kinds of JPEG this reader takes: its components and how their planes lie.
enum class Colours
{
    Grey,
    YCbCr,
    Rgb
};

constexpr int kMaxComponents = 3;

struct Layout
{
    Colours colours = Colours::Grey;
    int components = 1;
    int width = 0;
    int height = 0;
    int bandRows = 0;    // pixel rows of one band the decoder gives at a time (an iMCU row)
    int bandCount = 0;   // bands of the picture
    int chromaShift = 0; // pixel columns per chroma sample, as a power of two
    std::array<int, kMaxComponents> planeRows{};  // a component's rows of one band
    std::array<int, kMaxComponents> planeWidth{}; // its row's bytes
    std::array<int, kMaxComponents> rowStep{};    // pixel rows per row of the component
};

int log2Of(int n)
{
    int shift = 0;
    while ((1 << shift) < n)
        ++shift;
    return (1 << shift) == n ? shift : -1;
}

// The layout of a JPEG this reader takes, or false: luminance at full resolution and two
// chroma planes of one sampling (1, 2 or 4 pixel columns a sample), or one grey plane, or
// three RGB planes of one resolution.
bool layoutOf(const jpeg_decompress_struct &info, Layout &layout)
{
    if (info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE)
        layout.colours = Colours::Grey;
    else if (info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr)
        layout.colours = Colours::YCbCr;
    else if (info.num_components == 3 && info.jpeg_color_space == JCS_RGB)
        layout.colours = Colours::Rgb;
    else
        return false;
    layout.components = info.num_components;
    layout.width = int(info.output_width);
    layout.height = int(info.output_height);
    const int maxH = info.max_h_samp_factor;
    const int maxV = info.max_v_samp_factor;
    const jpeg_component_info *const c = info.comp_info;
    if (c[0].h_samp_factor != maxH || c[0].v_samp_factor != maxV)
        return false;
    if (layout.components == 3) {
        if (c[1].h_samp_factor != c[2].h_samp_factor || c[1].v_samp_factor != c[2].v_samp_factor ||
            maxH % c[1].h_samp_factor != 0 || maxV % c[1].v_samp_factor != 0)
            return false;
        layout.chromaShift = log2Of(maxH / c[1].h_samp_factor);
        if (layout.chromaShift < 0 || layout.chromaShift > 2 ||
            (layout.colours == Colours::Rgb && (maxH != 1 || maxV != 1)))
            return false;
    }
    const int blockRows = info.min_DCT_scaled_size;
    layout.bandRows = maxV * blockRows;
    layout.bandCount = (layout.height + layout.bandRows - 1) / layout.bandRows;
    for (int i = 0; i < layout.components; ++i) {
        layout.planeRows[std::size_t(i)] = c[i].v_samp_factor * blockRows;
        layout.planeWidth[std::size_t(i)] = int(c[i].width_in_blocks) * blockRows;
        layout.rowStep[std::size_t(i)] = maxV / c[i].v_samp_factor;
    }
    return true;
}

// The colour tables of the YCbCr conversion, exactly libjpeg's (fixed point, 16 bits of
// fraction), and the light of a colour value, clamped to 0 .. 255 as libjpeg clamps it.
struct YccTables
{
    static constexpr int kOffset = 384; // of the lowest colour value a sum can reach
    std::array<int, 256> redOfCr{};
    std::array<int, 256> blueOfCb{};
    std::array<int, 256> greenOfCr{};
    std::array<int, 256> greenOfCb{};
    std::array<std::uint16_t, 1024> light{};

    YccTables()
    {
        constexpr int kBits = 16;
        constexpr long kHalf = 1L << (kBits - 1);
        const auto fixed = [](double x) { return long(x * (1L << kBits) + 0.5); };
        for (int i = 0; i < 256; ++i) {
            const long x = i - 128;
            redOfCr[std::size_t(i)] = int((fixed(1.40200) * x + kHalf) >> kBits);
            blueOfCb[std::size_t(i)] = int((fixed(1.77200) * x + kHalf) >> kBits);
            greenOfCr[std::size_t(i)] = int(-fixed(0.71414) * x);
            greenOfCb[std::size_t(i)] = int(-fixed(0.34414) * x + kHalf);
        }
        const auto &linear = srgb::linear16();
        for (int i = 0; i < int(light.size()); ++i)
            light[std::size_t(i)] = linear[std::size_t(std::clamp(i - kOffset, 0, 255))];
    }

    std::uint32_t red(int y, int cr) const
    {
        return light[std::size_t(y + redOfCr[std::size_t(cr)] + kOffset)];
    }
    std::uint32_t green(int y, int cb, int cr) const
    {
        return light[std::size_t(
            y + ((greenOfCb[std::size_t(cb)] + greenOfCr[std::size_t(cr)]) >> 16) + kOffset)];
    }
    std::uint32_t blue(int y, int cb) const
    {
        return light[std::size_t(y + blueOfCb[std::size_t(cb)] + kOffset)];
    }
};

const YccTables &yccTables()
{
    static const YccTables tables;
    return tables;
}

// Adds the light of one row to the sums of the shrunk row: `Channels` sums for each
// `factor` pixels (fewer at the right edge); light(x, sums) adds pixel x's.
template <int Channels, class Light>
void addRow(int width, int factor, std::uint32_t *sums, const Light &light)
{
    for (int x0 = 0; x0 < width; x0 += factor, sums += Channels) {
        const int x1 = std::min(width, x0 + factor);
        std::array<std::uint32_t, Channels> sum{};
        for (int x = x0; x < x1; ++x)
            light(x, sum);
        for (int c = 0; c < Channels; ++c)
            sums[c] += sum[std::size_t(c)];
    }
}

template <int Shift>
void addYccRow(const JSAMPLE *y, const JSAMPLE *cb, const JSAMPLE *cr, int width, int factor,
               std::uint32_t *sums)
{
    const YccTables &t = yccTables();
    addRow<3>(width, factor, sums, [&](int x, std::array<std::uint32_t, 3> &sum) {
        const int luma = y[x];
        const int blue = cb[x >> Shift];
        const int red = cr[x >> Shift];
        sum[0] += t.red(luma, red);
        sum[1] += t.green(luma, blue, red);
        sum[2] += t.blue(luma, blue);
    });
}

// The decoder's bands pass through a ring of slots. libjpeg decodes each band's blocks
// of coefficients (the entropy decoding, which cannot be shared out), and its inverse DCT
// of each block is put off (keepBlock()): the threads beside the decoder run it on a whole
// band, then shrink the chunks of shrunk rows whose bands are all transformed. The decoder
// fills a slot once the chunks that read it are done.
class ShrinkPipeline
{
public:
    ShrinkPipeline(jpeg_decompress_struct &info, const Layout &layout, int factor, int helpers,
                   QImage &out)
        : m_info(info), m_layout(layout), m_factor(factor), m_out(out.bits()),
          m_outStride(qsizetype(out.bytesPerLine())), m_outWidth(out.width()),
          m_outHeight(out.height())
    {
        m_chunkRows = std::max(1, kChunkPixelRows / factor);
        m_chunkCount = (m_outHeight + m_chunkRows - 1) / m_chunkRows;
        const int chunkBands = (m_chunkRows * factor + layout.bandRows - 1) / layout.bandRows + 1;
        m_slots = std::min(layout.bandCount, (helpers + 2) * chunkBands);
        for (int c = 0; c < layout.components; ++c) {
            Plane &plane = m_planes[std::size_t(c)];
            // A row of a power of two bytes, so a block's place is found by shifts.
            plane.strideShift = 0;
            while ((1 << plane.strideShift) < layout.planeWidth[std::size_t(c)])
                ++plane.strideShift;
            const std::size_t samples =
                std::size_t(m_slots) * std::size_t(layout.planeRows[std::size_t(c)])
                << plane.strideShift;
            plane.samples.resize(samples);
            // Blocks of coefficients aligned as libjpeg aligns its own.
            plane.coefficientStore.resize(samples + kBlockAlignment / sizeof(JCOEF));
            const auto address = reinterpret_cast<std::uintptr_t>(plane.coefficientStore.data());
            plane.coefficients =
                plane.coefficientStore.data() +
                (kBlockAlignment - address % kBlockAlignment) % kBlockAlignment / sizeof(JCOEF);
            plane.rows.resize(std::size_t(m_slots) * std::size_t(layout.planeRows[std::size_t(c)]));
            for (std::size_t r = 0; r < plane.rows.size(); ++r)
                plane.rows[r] = plane.samples.data() + (r << plane.strideShift);
            plane.transform = m_info.idct->inverse_DCT[c];
        }
        m_transformed.assign(std::size_t(layout.bandCount), false);
        m_done.assign(std::size_t(m_chunkCount), false);
        m_sums.resize(std::size_t(helpers) + 1);
        for (std::vector<std::uint32_t> &sums : m_sums)
            sums.resize(std::size_t(m_outWidth) * channels());
        m_info.client_data = this;
        for (int c = 0; c < layout.components; ++c)
            m_info.idct->inverse_DCT[c] = keepBlock;
    }

    // The rows of band `band` for libjpeg, component by component.
    void pointRowsAt(int band, std::array<JSAMPARRAY, kMaxComponents> &rows)
    {
        for (int c = 0; c < m_layout.components; ++c)
            rows[std::size_t(c)] =
                m_planes[std::size_t(c)].rows.data() +
                std::size_t(band % m_slots) * std::size_t(m_layout.planeRows[std::size_t(c)]);
    }

    // Waits until band `band` may be filled: its slot read by no chunk still to do. Works
    // meanwhile where there is work, so the decoder never waits on threads that the
    // system did not give.
    void waitForSlot(int band)
    {
        std::unique_lock lock(m_lock);
        while (band >= firstBandNeeded() + m_slots && !m_stopped) {
            if (!runReadyTask(lock, 0))
                m_changed.wait(lock);
        }
    }

    void decoded(int bands)
    {
        {
            const std::lock_guard lock(m_lock);
            m_decoded = bands;
        }
        m_changed.notify_all();
    }

    // What each helper thread (1 ..) runs: the tasks as they come, until none is left.
    void help(int helper)
    {
        std::unique_lock lock(m_lock);
        while (!m_stopped && m_nextChunk < m_chunkCount) {
            if (!runReadyTask(lock, helper))
                m_changed.wait(lock);
        }
    }

    // The decoder's part once every band is decoded: what is left, beside the helpers.
    void finish()
    {
        std::unique_lock lock(m_lock);
        while (!m_stopped && m_firstUndone < m_chunkCount) {
            if (!runReadyTask(lock, 0))
                m_changed.wait(lock);
        }
    }

    void stop()
    {
        {
            const std::lock_guard lock(m_lock);
            m_stopped = true;
        }
        m_changed.notify_all();
    }

private:
    static constexpr int kChunkPixelRows = 32;
    static constexpr std::size_t kBlockAlignment = 64;

    struct Plane
    {
        std::vector<JSAMPLE> samples; // the slots' rows, one after the other
        std::vector<JSAMPROW> rows;   // where each row of `samples` starts
        int strideShift = 0;          // a row is 1 << strideShift samples
        std::vector<JCOEF> coefficientStore;
        JCOEF *coefficients = nullptr; // within the store: a block's 64 where its samples go
        inverse_DCT_method_ptr transform = nullptr; // libjpeg's own

        // Where the coefficients of the block whose samples start at `at` are kept.
        std::size_t coefficientsAt(const JSAMPLE *at) const
        {
            const auto offset = std::size_t(at - samples.data());
            const std::size_t row = offset >> strideShift;
            const std::size_t column = offset & ((std::size_t(1) << strideShift) - 1);
            return ((row & ~std::size_t(DCTSIZE - 1)) << strideShift) + column * DCTSIZE;
        }
    };

    // libjpeg's inverse DCT of one block put off: its coefficients kept where the block
    // of samples at `column` of `rows` goes (`rows` are the plane's own).
    static void keepBlock(j_decompress_ptr info, jpeg_component_info *component, JCOEFPTR block,
                          JSAMPARRAY rows, JDIMENSION column)
    {
        auto *self = static_cast<ShrinkPipeline *>(info->client_data);
        const Plane &plane = self->m_planes[std::size_t(component->component_index)];
        std::memcpy(plane.coefficients + plane.coefficientsAt(rows[0] + column), block,
                    DCTSIZE2 * sizeof(JCOEF));
    }

    int channels() const { return m_layout.colours == Colours::Grey ? 1 : 3; }
    int chunkTop(int chunk) const
    {
        return std::min(m_layout.height, chunk * m_chunkRows * m_factor);
    }
    int firstBandNeeded() const { return chunkTop(m_firstUndone) / m_layout.bandRows; }
    bool ready(int chunk) const
    {
        const int end = chunkTop(chunk + 1);
        return (end - 1) / m_layout.bandRows < m_transformedUpTo;
    }

    // Takes the next task if one is ready, a band to transform before a chunk to shrink,
    // and runs it without the lock; false when there was none.
    bool runReadyTask(std::unique_lock<std::mutex> &lock, int thread)
    {
        if (m_nextTransform < m_decoded) {
            const int band = m_nextTransform++;
            lock.unlock();
            transformBand(band);
            lock.lock();
            m_transformed[std::size_t(band)] = true;
            while (m_transformedUpTo < m_layout.bandCount &&
                   m_transformed[std::size_t(m_transformedUpTo)])
                ++m_transformedUpTo;
        } else if (m_nextChunk < m_chunkCount && ready(m_nextChunk)) {
            const int chunk = m_nextChunk++;
            lock.unlock();
            shrinkChunk(chunk, m_sums[std::size_t(thread)]);
            lock.lock();
            m_done[std::size_t(chunk)] = true;
            while (m_firstUndone < m_chunkCount && m_done[std::size_t(m_firstUndone)])
                ++m_firstUndone;
        } else {
            return false;
        }
        m_changed.notify_all();
        return true;
    }

    // libjpeg's inverse DCT of every block of a band, from the coefficients kept.
    void transformBand(int band)
    {
        for (int c = 0; c < m_layout.components; ++c) {
            Plane &plane = m_planes[std::size_t(c)];
            jpeg_component_info *component = &m_info.comp_info[c];
            const int firstRow = (band % m_slots) * m_layout.planeRows[std::size_t(c)];
            const int blocksWide = m_layout.planeWidth[std::size_t(c)] / DCTSIZE;
            for (int row = firstRow; row < firstRow + m_layout.planeRows[std::size_t(c)];
                 row += DCTSIZE) {
                JSAMPARRAY rows = plane.rows.data() + row;
                for (int x = 0; x < blocksWide; ++x) {
                    const JDIMENSION column = JDIMENSION(x * DCTSIZE);
                    plane.transform(&m_info, component,
                                    plane.coefficients + plane.coefficientsAt(rows[0] + column),
                                    rows, column);
                }
            }
        }
    }

    const JSAMPLE *rowOf(int component, int y) const
    {
        const std::size_t c = std::size_t(component);
        const int band = y / m_layout.bandRows;
        const int row = y / m_layout.rowStep[c] - band * m_layout.planeRows[c];
        return m_planes[c].rows[std::size_t((band % m_slots) * m_layout.planeRows[c] + row)];
    }

    void addSourceRow(int y, std::uint32_t *sums) const
    {
        const int w = m_layout.width;
        const JSAMPLE *first = rowOf(0, y);
        if (m_layout.colours == Colours::Grey) {
            const auto &linear = srgb::linear16();
            addRow<1>(w, m_factor, sums, [&](int x, std::array<std::uint32_t, 1> &sum) {
                sum[0] += linear[first[x]];
            });
            return;
        }
        const JSAMPLE *second = rowOf(1, y);
        const JSAMPLE *third = rowOf(2, y);
        if (m_layout.colours == Colours::Rgb) {
            const auto &linear = srgb::linear16();
            addRow<3>(w, m_factor, sums, [&](int x, std::array<std::uint32_t, 3> &sum) {
                sum[0] += linear[first[x]];
                sum[1] += linear[second[x]];
                sum[2] += linear[third[x]];
            });
        } else if (m_layout.chromaShift == 0) {
            addYccRow<0>(first, second, third, w, m_factor, sums);
        } else if (m_layout.chromaShift == 1) {
            addYccRow<1>(first, second, third, w, m_factor, sums);
        } else {
            addYccRow<2>(first, second, third, w, m_factor, sums);
        }
    }

    void shrinkChunk(int chunk, std::vector<std::uint32_t> &sums) const
    {
        const auto &levelOf = srgb::levelOfLinear16();
        const int channelCount = channels();
        const int lastRow = std::min(m_outHeight, (chunk + 1) * m_chunkRows);
        for (int r = chunk * m_chunkRows; r < lastRow; ++r) {
            std::fill(sums.begin(), sums.end(), 0u);
            const int top = r * m_factor;
            const int bottom = std::min(m_layout.height, top + m_factor);
            for (int y = top; y < bottom; ++y)
                addSourceRow(y, sums.data());
            uchar *target = m_out + qsizetype(r) * m_outStride;
            for (int x = 0; x < m_outWidth; ++x) {
                const int columns = std::min(m_factor, m_layout.width - x * m_factor);
                const std::uint32_t count = std::uint32_t(columns * (bottom - top));
                const std::uint32_t *sum = &sums[std::size_t(x) * std::size_t(channelCount)];
                const auto level = [&](int c) { return levelOf[(sum[c] + count / 2) / count]; };
                if (channelCount == 1)
                    target[x] = level(0);
                else
                    reinterpret_cast<QRgb *>(target)[x] = qRgb(level(0), level(1), level(2));
            }
        }
    }

    jpeg_decompress_struct &m_info;
    const Layout &m_layout;
    const int m_factor;
    uchar *const m_out;
    const qsizetype m_outStride;
    const int m_outWidth;
    const int m_outHeight;
    int m_chunkRows = 1;
    int m_chunkCount = 0;
    int m_slots = 1;
    std::array<Plane, kMaxComponents> m_planes;
    std::vector<std::vector<std::uint32_t>> m_sums; // one set for each thread

    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_decoded = 0;         // bands decoded
    int m_nextTransform = 0;   // the first band no thread has taken to transform
    int m_transformedUpTo = 0; // the first band not yet transformed
    std::vector<bool> m_transformed;
    int m_nextChunk = 0;   // the first chunk no thread has taken
    int m_firstUndone = 0; // the first chunk not yet shrunk
    std::vector<bool> m_done;
    bool m_stopped = false;
};

// Threads beside the decoder: enough to keep up with it on a large picture, none on a
// small one, where starting them would cost more than they save.
int helperCount(const Layout &layout)
{
    constexpr qint64 kPixelsForHelpers = 1'000'000;
    constexpr int kMaxHelpers = 3;
    if (qint64(layout.width) * layout.height < kPixelsForHelpers)
        return 0;
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(hardware - 1, 0, kMaxHelpers);
}

} // namespace

ShrunkJpeg decodeJpegShrunk(const uchar *data, qsizetype size, int factor)
{
    ShrunkJpeg result;
    factor = std::clamp(factor, 1, kMaxJpegShrink);
    Decompressor decoder;
    if (!decoder.readHeader(data, size))
        return result;
    Layout layout;
    if (!layoutOf(decoder.info(), layout))
        return result;
    // A profile Qt cannot read counts as none, as it does for the image plugin.
    const QByteArray profile = decoder.colourProfile();
    const QColorSpace space =
        profile.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(profile);
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        return result;
    if (!decoder.start()) {
        result.outcome = ShrunkJpeg::Outcome::Failed;
        result.error = decoder.error();
        return result;
    }
    QImage out((layout.width + factor - 1) / factor, (layout.height + factor - 1) / factor,
               layout.colours == Colours::Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (out.isNull())
        throw std::bad_alloc();
    out.setColorSpace(QColorSpace::SRgb);

    const int wanted = helperCount(layout);
    ShrinkPipeline pipeline(decoder.info(), layout, factor, wanted, out);
    std::vector<std::thread> helpers;
    for (int i = 1; i <= wanted; ++i) {
        try {
            helpers.emplace_back([&pipeline, i] { pipeline.help(i); });
        } catch (const std::system_error &) {
            break; // the decoder shrinks what no helper takes
        }
    }
    std::array<JSAMPARRAY, kMaxComponents> planes{};
    bool decodedAll = true;
    for (int band = 0; band < layout.bandCount; ++band) {
        pipeline.waitForSlot(band);
        pipeline.pointRowsAt(band, planes);
        if (!decoder.readRaw(planes.data(), JDIMENSION(layout.bandRows))) {
            decodedAll = false;
            break;
        }
        pipeline.decoded(band + 1);
    }
    if (decodedAll)
        pipeline.finish();
    pipeline.stop();
    for (std::thread &helper : helpers)
        helper.join();
    if (!decodedAll) {
        result.outcome = ShrunkJpeg::Outcome::Failed;
        result.error = decoder.error();
        return result;
    }
    result.outcome = ShrunkJpeg::Outcome::Shrunk;
    result.image = std::move(out);
    return result;
}

} // namespace picture

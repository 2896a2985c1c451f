#include "pictureconvert.h"

#include "canvas/bitmapfile.h"
#include "common/lcdsizes.h"
#include "convert/byteconvert.h"
#include "convert/reformat.h"
#include "outputs.h"
#include "picture/decodechild.h"
#include "picture/importchoices.h"
#include "picture/picturedecode.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include <unistd.h>

namespace cli {

namespace {

// What the window holds after a Load or an Import: the picture on the canvas and the
// rows in pixelRows, with "Load inverted" ticked.
struct LoadedPicture
{
    QImage canvas;
    QList<QStringList> pixelRows;
    QString error;
};

// Load: the file's picture from the decoder guard, its rows raw from the file.
LoadedPicture loadedAsLoadLoads(const QString &name, const QByteArray &file, QSize lcd)
{
    const picture::DecodedPicture decoded =
        picture::decodeNamedPictureData(file, name, lcd, picture::Fit::Original);
    if (!decoded.status.ok())
        return {{}, {}, decoded.status.error()};
    const canvas::RawRows raw = canvas::rawRowsOf(file, lcd.width(), lcd.height(), true);
    QList<QStringList> table(lcd.height(), QStringList(common::bytesPerRow(lcd.width())));
    canvas::storePixelRows(table, raw.rows);
    return {decoded.image, table, {}};
}

// Import: the one-bit picture, and its rows as Save and Load would store them.
LoadedPicture loadedAsImported(const QImage &picture, QSize lcd)
{
    QList<QStringList> table(lcd.height(), QStringList(common::bytesPerRow(lcd.width())));
    canvas::storePixelRows(table, canvas::rowsOfPicture(picture, lcd.width(), lcd.height(), true));
    return {picture, table, {}};
}

QString importRoad(const picture::ImportOptions &options, const picture::ImportResult &imported)
{
    QString fit = QLatin1String(picture::choiceOf(options.fit).name);
    if (options.fit == picture::Fit::FillCrop)
        fit += QStringLiteral(" at %1,%2").arg(options.cropAt.x()).arg(options.cropAt.y());
    const picture::Orientation turn = options.orientation;
    QString turned;
    if (turn.rotation != picture::Rotation::By0)
        turned += QStringLiteral(", rotated %1")
                      .arg(QLatin1String(picture::choiceOf(turn.rotation).name));
    if (turn.flip != picture::Flip::None)
        turned +=
            QStringLiteral(", flipped %1").arg(QLatin1String(picture::choiceOf(turn.flip).name));
    QString road = QStringLiteral("imported: fit %1%2, threshold %3%4, dither %5")
                       .arg(fit, turned)
                       .arg(imported.threshold)
                       .arg(options.autoThreshold ? QStringLiteral(" (auto)") : QString())
                       .arg(QLatin1String(picture::choiceOf(options.oneBit.dither).name));
    if (picture::followsTone(options.oneBit.dither))
        road += QStringLiteral(", tone %1")
                    .arg(QLatin1String(picture::choiceOf(options.oneBit.tone).name));
    if (options.oneBit.invert)
        road += QStringLiteral(", inverted");
    const picture::LightAdjustment &light = options.oneBit.light;
    if (!light.isNeutral())
        road += QStringLiteral(", brightness %1, contrast %2, gamma %3")
                    .arg(light.brightness)
                    .arg(light.contrast)
                    .arg(light.gamma);
    if (imported.frameCount > 1)
        road += QStringLiteral("; the first of %1 frames").arg(imported.frameCount);
    return road;
}

// Standard input read whole, with the limits of a picture file.
common::Result<QByteArray> readStandardInput()
{
    const QString name = pictureName(kStandardStream);
    QByteArray bytes;
    constexpr qsizetype kStep = 1024 * 1024;
    while (true) {
        if (bytes.size() > picture::kMaxPictureFileBytes)
            return common::Status::failure(
                QStringLiteral("%1: too large for a picture file (more than %2 MB)")
                    .arg(name)
                    .arg(picture::kMaxPictureFileBytes / (1024 * 1024)));
        const qsizetype had = bytes.size();
        bytes.resize(had + kStep);
        const ssize_t n = ::read(STDIN_FILENO, bytes.data() + had, std::size_t(kStep));
        bytes.resize(had + std::max<qsizetype>(n, 0));
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            return common::Status::failure(
                QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (bytes.isEmpty())
        return common::Status::failure(QStringLiteral("%1: the file is empty").arg(name));
    return bytes;
}

// The whole of a file that Load reads: its first bytes when that is all of it, else read
// (never mapped: a file cut short while it is mapped would end the program with SIGBUS).
// Empty when it cannot be read.
QByteArray wholeFile(const picture::PictureFile &file)
{
    if (file.whole)
        return file.start;
    if (!file.file->seek(0))
        return {};
    return file.file->readAll();
}

// The picture files that convertNext() opened, kept for the conversions of their paths on
// whichever thread converts them: a worker with nothing left may take over a picture that
// another opened ahead. The oldest is let go past a bound (each holds a descriptor), which
// costs only its opening again.
struct OpenedAhead
{
    QString path;
    picture::PictureFile file;
};
std::mutex g_openedAheadLock;
std::deque<OpenedAhead> g_openedAhead; // guarded by g_openedAheadLock
constexpr std::size_t kOpenedAheadKept = 64;

// The picture file of `path`, named as its errors name it.
common::Result<picture::PictureFile> openedFile(const QString &path)
{
    if (path == kStandardStream) {
        const common::Result<QByteArray> bytes = readStandardInput();
        if (!bytes.ok())
            return bytes.status();
        return picture::PictureFile{nullptr, bytes.value(), true, pictureName(path), {}};
    }
    common::Result<picture::PictureFile> opened = picture::openPictureFile(path);
    if (!opened.ok())
        return opened;
    picture::PictureFile file = opened.value();
    file.name = pictureName(path);
    return file;
}

// The picture file of `path` for convertRead(): the one convertNext() opened, if it was
// for this path.
common::Result<picture::PictureFile> fileToConvert(const QString &path)
{
    {
        const std::lock_guard held(g_openedAheadLock);
        const auto kept = std::find_if(g_openedAhead.begin(), g_openedAhead.end(),
                                       [&](const OpenedAhead &a) { return a.path == path; });
        if (kept != g_openedAhead.end()) {
            picture::PictureFile file = std::move(kept->file);
            g_openedAhead.erase(kept);
            return file;
        }
    }
    return openedFile(path);
}

// Whether the picture is read as Load reads it rather than imported.
bool readAsLoaded(const picture::PictureFile &file, const ConvertSettings &s)
{
    return !s.importAlways && isLcdBitmap(file.start, s.width, s.height);
}

ConvertedPicture convertRead(const QString &path, const ConvertSettings &s)
{
    ConvertedPicture out;
    const QString name = pictureName(path);
    const QSize lcd(s.width, s.height);
    convert::SourceForm form = s.form;
    if (s.namingPreset) {
        // Standard input names no picture: the array takes the name a window without a
        // picture file gives it.
        const QString stem = path == kStandardStream
                                 ? QString::fromLatin1(convert::kDefaultArrayName)
                                 : pictureStem(path);
        const convert::SourceForm named =
            convert::presetFormFor(*s.namingPreset, stem, s.width, s.height);
        form.before = named.before;
        form.after = named.after;
        if (s.headerFromName)
            form.texts.header = named.texts.header;
    }
    const convert::OutputFormat &fmt = form.texts;

    const common::Result<picture::PictureFile> opened = fileToConvert(path);
    if (!opened.ok()) {
        out.error = opened.error();
        return out;
    }
    const picture::PictureFile &file = opened.value();
    LoadedPicture loaded;
    if (readAsLoaded(file, s)) {
        out.road = QStringLiteral("a one-bit BMP of the LCD size, read as Load reads it");
        loaded = loadedAsLoadLoads(name, wholeFile(file), lcd);
    } else {
        const picture::ImportResult imported = picture::importPictureFile(file, lcd, s.import);
        out.notes = imported.notes;
        if (!imported.status.ok()) {
            out.error = imported.status.error();
            return out;
        }
        out.road = importRoad(s.import, imported);
        loaded = loadedAsImported(imported.image, lcd);
    }
    if (!loaded.error.isEmpty()) {
        out.error = loaded.error;
        return out;
    }
    convert::ByteMatrix matrix;
    const convert::ConvertResult bytes = convert::convertBytes(
        {loaded.canvas, loaded.pixelRows, s.width, s.height, s.horizontal, s.swapBits}, fmt,
        matrix);
    if (!bytes.status.ok()) {
        out.error = QStringLiteral("%1: %2").arg(name, bytes.status.error());
        return out;
    }
    if (s.pic) {
        const QString finished = convert::finishOutput(bytes.body, fmt);
        out.text =
            convert::reformatForSend(finished, s.picBuffer, s.waitText, s.paramHead).sendText;
    } else {
        out.text = convert::sourceText(bytes.body, bytes.count, form);
    }
    return out;
}

} // namespace

bool isLcdBitmap(const QByteArray &head, int lcdWidth, int lcdHeight)
{
    // Exactly the files the window loads without a warning while "Load inverted" is
    // ticked: their horizontal bytes have a 1 bit for every black pixel.
    const canvas::BitmapKind kind = canvas::examineBitmap(head, lcdWidth, lcdHeight);
    return kind.oneBitOfSize && !kind.oneIsBlack;
}

ConvertedPicture convertPicture(const QString &path, const ConvertSettings &settings)
{
    try {
        return convertRead(path, settings);
    } catch (const std::bad_alloc &) {
        // Under a memory limit a picture within the limits may still not fit.
        ConvertedPicture failed;
        failed.error =
            QStringLiteral("%1: %2").arg(pictureName(path), QLatin1String(picture::kOutOfMemory));
        return failed;
    }
}

void convertNext(const QString &path, const ConvertSettings &settings)
{
    if (path == kStandardStream)
        return; // read once, by the conversion
    try {
        const common::Result<picture::PictureFile> opened = openedFile(path);
        if (!opened.ok())
            return;
        const picture::PictureFile &file = opened.value();
        if (!readAsLoaded(file, settings))
            picture::decodePictureFileNext(file, QSize(settings.width, settings.height),
                                           settings.import.placement());
        const std::lock_guard held(g_openedAheadLock);
        g_openedAhead.push_back({path, file});
        if (g_openedAhead.size() > kOpenedAheadKept)
            g_openedAhead.pop_front();
    } catch (const std::bad_alloc &) {
        // The conversion itself finds the same and says so.
    }
}

} // namespace cli

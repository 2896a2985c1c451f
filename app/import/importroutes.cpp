/*
 * Brings pictures into the import dialog from a file, the clipboard or a drop on the canvas; the
 * three routes meet in run(). A picture that is ready, or has failed, goes straight to
 * openDialog(); otherwise a job reads it while ImportReading shows the wait, and the job's
 * callback opens the dialog. One reading is kept at a time: a new run() stops the one before. An
 * accepted dialog has its choices stored and its result emitted with accepted().
 */
#include "app/import/importroutes.h"

#include "app/import/importdialog.h"
#include "app/import/importpicture.h"
#include "app/import/importreading.h"
#include "app/import/picturejobs.h"
#include "app/settings/settingskeys.h"
#include "app/settings/storedvalues.h"
#include "picture/importchoices.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <optional>

namespace {
// A copy, never a move: the dragged file stays where it is.
bool takesDrop(const QDropEvent &drop)
{
    return drop.mimeData() && (drop.possibleActions() & Qt::CopyAction) &&
           ImportPicture::offersPicture(*drop.mimeData());
}
} // namespace

ImportRoutes::ImportRoutes(Host &host, QWidget *canvasView, std::function<QSize()> lcdSize,
                           QObject *parent)
    : QObject(parent), m_host(host), m_view(canvasView), m_lcdSize(std::move(lcdSize)),
      m_jobs(new PictureJobs(this))
{
    m_settings.title = QStringLiteral("Picture to Import");
    m_settings.filter = QStringLiteral(
        "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.webp *.tif *.tiff *.pbm *.pgm *.ppm)|"
        "*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.svg;*.webp;*.tif;*.tiff;*.pbm;*.pgm;*.ppm|"
        "All files (*)|*");
    m_view->setAcceptDrops(true);
    // Ctrl+V needs the keyboard: a click or Tab gives the canvas the focus.
    m_view->setFocusPolicy(Qt::StrongFocus);
    // Drags, drops and Ctrl+V reach eventFilter() before the canvas handles them, so the canvas
    // widget needs no import code of its own.
    m_view->installEventFilter(this);
}

void ImportRoutes::chooseFile()
{
    // A picture still being read gives way: its dialog would open over the file dialog.
    stopReading();
    // The next import starts in the folder of the last, also in the next run.
    m_settings.folder = stored::folder(m_host.settings(), keys::kImportFolder);
    const QString path = m_host.openFile(m_view->window(), m_settings).path;
    if (path.isEmpty())
        return;
    // Kept before the picture is read, so the folder is remembered even when the file turns out
    // not to be readable. A cancelled file dialog has returned above and changes nothing.
    stored::keepFolderOf(m_host.settings(), keys::kImportFolder, path);
    run(ImportPicture::ofFile(path, m_lcdSize()));
}

void ImportRoutes::paste()
{
    const QImage image = m_host.clipboardImage();
    // Returns before run() would stop a reading, so pasting from a clipboard without a picture
    // leaves the current one going.
    if (image.isNull()) {
        error(QStringLiteral("the clipboard holds no picture"));
        return;
    }
    run(ImportPicture::ofImage(image, m_lcdSize()));
}

void ImportRoutes::run(ImportPicture source)
{
    stopReading();
    // The dialog opens on "Fit inside": a picture that does not read for it does not open.
    const picture::Placement first(picture::Fit::Inside);
    // Not pending means ready or failed; openDialog() prepares the same placement again and tells
    // the two apart.
    if (!source.prepare(first).pending) {
        openDialog(std::move(source));
        return;
    }
    const QString what = source.filePath().isEmpty() ? QStringLiteral("the picture")
                                                     : QFileInfo(source.filePath()).fileName();
    // Taken, like the name above, before `source` is moved from. The work carries its own data and
    // does not depend on where the picture lives afterwards.
    auto work = source.work(first);
    m_beingRead = std::make_shared<ImportPicture>(std::move(source));
    if (!m_reading) { // over the window the canvas is in by now
        m_reading = new ImportReading(m_view->window());
        connect(m_reading, &ImportReading::cancelled, this, &ImportRoutes::stopReading);
    }
    m_reading->begin(what);
    m_stopReading = m_jobs->run<ImportPicture::Made>(
        this, std::move(work), [this, first, read = m_beingRead](const ImportPicture::Made &made) {
            // The reading is cleared away before the dialog opens: openDialog() does not return
            // until the dialog is closed, and a stopReading() meanwhile must find nothing to stop.
            // `read` keeps the picture alive once m_beingRead lets go of it.
            m_stopReading.reset();
            m_beingRead.reset();
            m_reading->end();
            // Has to precede openDialog(), whose prepare() would otherwise still find the picture
            // pending.
            read->take(first, made);
            openDialog(std::move(*read));
        });
}

// Can be called with nothing being read; each step then does nothing. It calls end() and not
// reject(), which would emit cancelled() and lead back here.
void ImportRoutes::stopReading()
{
    if (m_stopReading)
        *m_stopReading = true;
    m_stopReading.reset();
    m_beingRead.reset();
    if (m_reading)
        m_reading->end();
}

void ImportRoutes::openDialog(ImportPicture source)
{
    if (const QString why = source.prepare(picture::Fit::Inside).error; !why.isEmpty()) {
        error(why);
        return;
    }
    // Copied out before the move, as accepted() needs it after the dialog has taken the picture.
    const QString filePath = source.filePath();
    ImportDialog dialog(std::move(source), *m_jobs, m_view->window());
    restoreImportChoices(m_host.settings(), dialog);
    // The result is null when the picture cannot be read for the chosen fit. Choices are stored
    // only with an accepted picture, so Cancel leaves those of the last import in place.
    if (m_host.runDialog(dialog) && !dialog.result().isNull()) {
        keepImportChoices(m_host.settings(), dialog);
        emit accepted(dialog.result(), filePath);
    }
}

void ImportRoutes::error(const QString &why)
{
    m_host.message(m_view->window(), QStringLiteral("Error: ") + why);
}

bool ImportRoutes::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled canvas takes no drop and no paste; its events go on as usual.
    if (watched != m_view || !m_view->isEnabled())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (takesDrop(*drag)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Returned for a refused drag as well, so the canvas's own handlers cannot change the
        // answer.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The picture is built while the event lasts, because its mime data may be gone once the
        // drop has returned. The timer's lambda then holds a copy of the source.
        const std::optional<ImportPicture> source =
            takesDrop(*drop) ? ImportPicture::ofDrop(*drop->mimeData(), m_lcdSize()) : std::nullopt;
        if (!source) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The drag ends first; the dialog opens once the drop has returned.
        QTimer::singleShot(0, this, [this, s = *source] { run(s); });
        return true;
    }
    case QEvent::ShortcutOverride:
        // Ctrl+V on the canvas is the canvas's own, before any shortcut of the window.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            // Accepting the override makes Qt send the key as a plain KeyPress, which the case
            // below turns into paste(); otherwise a window shortcut on Ctrl+V would take it.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void restoreImportChoices(const QSettings &s, ImportDialog &dialog)
{
    // The dialog's current choices stand in for a value the settings do not yield, so a first run
    // opens with the dialog's own defaults.
    const ImportDialog::Choices start = dialog.choices();
    ImportDialog::Choices c;
    c.fit = stored::choiceIndex(s, keys::kImportFit, picture::kFitChoices).value_or(start.fit);
    c.rotation = stored::choiceIndex(s, keys::kImportRotation, picture::kRotationChoices)
                     .value_or(start.rotation);
    c.flip = stored::choiceIndex(s, keys::kImportFlip, picture::kFlipChoices).value_or(start.flip);
    c.dither =
        stored::choiceIndex(s, keys::kImportDither, picture::kDitherChoices).value_or(start.dither);
    c.tone = stored::choiceIndex(s, keys::kImportTone, picture::kToneChoices).value_or(start.tone);
    c.threshold = stored::number(s, keys::kImportThreshold, 0, 255).value_or(start.threshold);
    c.autoThreshold = stored::flag(s, keys::kImportAuto).value_or(start.autoThreshold);
    c.invert = stored::flag(s, keys::kImportInvert).value_or(start.invert);
    c.brightness =
        stored::number(s, keys::kImportBrightness, picture::kMinBrightness, picture::kMaxBrightness)
            .value_or(start.brightness);
    c.contrast =
        stored::number(s, keys::kImportContrast, picture::kMinContrast, picture::kMaxContrast)
            .value_or(start.contrast);
    // Gamma is stored in whole hundredths, so the limits are scaled alike: a stored 115 is read
    // back as 1.15. Dividing by 100.0 below keeps the fraction that an integer division would
    // drop.
    const std::optional<int> gamma =
        stored::number(s, keys::kImportGamma, int(std::lround(picture::kMinGamma * 100)),
                       int(std::lround(picture::kMaxGamma * 100)));
    c.gamma = gamma ? *gamma / 100.0 : start.gamma;
    dialog.startWith(c);
}

// The counterpart of restoreImportChoices(): keys, tables and the scale of gamma have to match
// there, or a stored choice comes back as another.
void keepImportChoices(QSettings &s, const ImportDialog &dialog)
{
    const ImportDialog::Choices c = dialog.choices();
    stored::keepChoice(s, keys::kImportFit, picture::kFitChoices, c.fit);
    stored::keepChoice(s, keys::kImportRotation, picture::kRotationChoices, c.rotation);
    stored::keepChoice(s, keys::kImportFlip, picture::kFlipChoices, c.flip);
    stored::keepChoice(s, keys::kImportDither, picture::kDitherChoices, c.dither);
    stored::keepChoice(s, keys::kImportTone, picture::kToneChoices, c.tone);
    s.setValue(QLatin1String(keys::kImportThreshold), c.threshold);
    s.setValue(QLatin1String(keys::kImportAuto), c.autoThreshold);
    s.setValue(QLatin1String(keys::kImportInvert), c.invert);
    s.setValue(QLatin1String(keys::kImportBrightness), c.brightness);
    s.setValue(QLatin1String(keys::kImportContrast), c.contrast);
    // Rounded, not cut: 1.15 * 100 comes out just under 115 in floating point, and a plain int()
    // would store 114.
    s.setValue(QLatin1String(keys::kImportGamma), int(std::lround(c.gamma * 100)));
}

#include "app/import/importroutes.h"

#include "app/import/importdialog.h"
#include "app/import/importpicture.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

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
    : QObject(parent), m_host(host), m_view(canvasView), m_lcdSize(std::move(lcdSize))
{
    m_settings.title = QStringLiteral("Picture to Import");
    m_settings.filter = QStringLiteral(
        "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.webp *.tif *.tiff *.pbm *.pgm *.ppm)|"
        "*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.svg;*.webp;*.tif;*.tiff;*.pbm;*.pgm;*.ppm|"
        "All files (*)|*");
    m_view->setAcceptDrops(true);
    // Ctrl+V needs the keyboard: a click or Tab gives the canvas the focus.
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->installEventFilter(this);
}

void ImportRoutes::chooseFile()
{
    const QString path = m_host.openFile(m_view->window(), m_settings).path;
    if (path.isEmpty())
        return;
    // The next import starts in the folder of this one.
    m_settings.initDir = QFileInfo(path).absolutePath();
    run(ImportPicture::ofFile(path, m_lcdSize()));
}

void ImportRoutes::paste()
{
    const QImage image = m_host.clipboardImage();
    if (image.isNull()) {
        error(QStringLiteral("the clipboard holds no picture"));
        return;
    }
    run(ImportPicture::ofImage(image, m_lcdSize()));
}

void ImportRoutes::run(ImportPicture source)
{
    // The dialog opens on "Fit inside": a picture that does not read for it does not open.
    if (const QString why = source.prepare(picture::Fit::Inside).error; !why.isEmpty()) {
        error(why);
        return;
    }
    ImportDialog dialog(std::move(source), m_view->window());
    if (m_host.runDialog(dialog) && !dialog.result().isNull())
        emit accepted(dialog.result());
}

void ImportRoutes::error(const QString &why)
{
    m_host.message(m_view->window(), QStringLiteral("Error: ") + why);
}

bool ImportRoutes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || !m_view->isEnabled())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (takesDrop(*drag)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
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

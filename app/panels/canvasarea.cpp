#include "app/panels/canvasarea.h"

#include "app/panels/canvasview.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// The room's preferred size: the largest LCD at three screen pixels per LCD pixel; its
// least: the 240 x 64 box at the smallest zoom, which then needs no scrolling.
constexpr QSize kPreferredBox(256 * 3, 128 * 3);
constexpr QSize kLeastBox(240 * CanvasArea::kMinPixelSize, 64 * CanvasArea::kMinPixelSize);
constexpr int kWheelStep = 120; // one notch of an ordinary mouse wheel
} // namespace

CanvasArea::CanvasArea(CanvasView *view, std::function<QSize()> lcdSize, QWidget *parent)
    : QScrollArea(parent), m_view(view), m_lcdSize(std::move(lcdSize))
{
    setObjectName(QStringLiteral("PictureArea"));
    setAccessibleName(QStringLiteral("Canvas Area"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A neutral ground around the white box shows where the LCD ends.
    viewport()->setBackgroundRole(QPalette::Mid);
    viewport()->setAutoFillBackground(true);
    setWidget(view);
    // The box inside takes the focus and shows it; the room around it is no Tab stop.
    setFocusPolicy(Qt::NoFocus);

    m_grid = action("actPixelGrid", "Pixel Grid", {});
    m_grid->setCheckable(true);
    m_grid->setChecked(m_view->gridShown());
    connect(m_grid, &QAction::toggled, m_view, &CanvasView::setGridShown);
    QList<QKeySequence> zoomInKeys = QKeySequence::keyBindings(QKeySequence::ZoomIn);
    // Ctrl+= is Ctrl++ without Shift on most keyboards.
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        if (!zoomInKeys.contains(key))
            zoomInKeys.append(key);
    QList<QKeySequence> zoomOutKeys = QKeySequence::keyBindings(QKeySequence::ZoomOut);
    if (!zoomOutKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Minus)))
        zoomOutKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    m_zoomIn = action("actZoomIn", "Zoom In", zoomInKeys);
    m_zoomOut = action("actZoomOut", "Zoom Out", zoomOutKeys);
    m_fit = action("actFit", "Fit", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    connect(m_zoomIn, &QAction::triggered, this, &CanvasArea::zoomIn);
    connect(m_zoomOut, &QAction::triggered, this, &CanvasArea::zoomOut);
    connect(m_fit, &QAction::triggered, this, &CanvasArea::fit);
    // Parented here until the window puts it in its status bar.
    m_zoomStatus = new QLabel(this);
    m_zoomStatus->setObjectName(QStringLiteral("statusZoom"));
    // Its text is what assistive technology reads as its name.
    m_zoomStatus->setAccessibleDescription(QStringLiteral("Zoom"));
    showZoom();
}

QAction *CanvasArea::action(const char *name, const char *caption, const QList<QKeySequence> &keys)
{
    auto *a = new QAction(QString::fromLatin1(caption), this);
    a->setObjectName(QLatin1String(name));
    // An empty list, as for the grid, leaves the action without a shortcut. The keys work once the
    // action is added to a widget such as a menu.
    a->setShortcuts(keys);
    return a;
}

QList<QAction *> CanvasArea::viewActions() const
{
    return {m_grid, m_zoomIn, m_zoomOut, m_fit};
}

QSize CanvasArea::sizeHint() const
{
    // The frame is drawn on both sides, so it is added twice; otherwise the viewport would be
    // smaller than the box by that much.
    const int frame = 2 * frameWidth();
    return kPreferredBox + QSize(frame, frame);
}

QSize CanvasArea::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    return kLeastBox + QSize(frame, frame);
}

int CanvasArea::pixelStepAt(qreal scale)
{
    for (int step = 1; step <= 4; ++step) {
        const qreal screenPixels = step * scale;
        // The tolerance accepts scales that are not exact in binary. At 1.25 the products are
        // 1.25, 2.5, 3.75 and 5, so the step is 4.
        if (std::abs(screenPixels - std::round(screenPixels)) < 1e-3)
            return step;
    }
    return 1; // a scale no small step makes whole: the blocks differ by a screen pixel
}

int CanvasArea::pixelStep() const
{
    return pixelStepAt(devicePixelRatioF());
}

int CanvasArea::offered(int k) const
{
    const int step = pixelStep();
    // The least size is rounded up to a multiple of the step and the most is rounded down. With
    // step 4 the sizes run from 4 to 32: k = 7 gives 4, and k = 3 first becomes 0 and is then
    // raised to 4.
    const int least = (kMinPixelSize + step - 1) / step * step;
    const int most = std::max(least, kMaxPixelSize / step * step);
    return std::clamp(k / step * step, least, most);
}

int CanvasArea::fittingPixelSize() const
{
    // The viewport's size as if no scroll bars were shown, so the answer does not flip when they
    // come and go. A room of 768 x 384 with an LCD of 240 x 64 gives min(3, 6) = 3 at step 1. In
    // too small a room the least size is returned and the canvas scrolls.
    const QSize room = maximumViewportSize();
    const QSize lcd = m_lcdSize();
    return offered(std::min(room.width() / std::max(1, lcd.width()),
                            room.height() / std::max(1, lcd.height())));
}

QPoint CanvasArea::viewportCentre() const
{
    return viewport()->rect().center();
}

void CanvasArea::zoomIn()
{
    zoomBy(1, viewportCentre());
}

void CanvasArea::zoomOut()
{
    zoomBy(-1, viewportCentre());
}

void CanvasArea::zoomBy(int steps, QPoint anchor)
{
    const int k = offered(m_pixelSize + steps * pixelStep());
    // At either limit k stays the same, and zoomTo then just refreshes the actions and the text.
    m_fitting = k == fittingPixelSize();
    zoomTo(k, anchor);
}

void CanvasArea::fit()
{
    m_fitting = true;
    zoomTo(fittingPixelSize(), viewportCentre());
}

void CanvasArea::lcdSizeChanged()
{
    if (m_fitting)
        zoomTo(fittingPixelSize(), viewportCentre());
}

void CanvasArea::zoomTo(int k, QPoint anchor)
{
    k = offered(k);
    if (k != m_pixelSize) {
        // The LCD point under the anchor, taken while the view still has its old place and size.
        // With the anchor at 100, the view at -60 and k = 2 it is 80; at k = 4 the scroll value
        // becomes 80 * 4 - 100 = 220, which puts point 80 under the anchor again.
        const QPointF under = QPointF(anchor - m_view->pos()) / m_pixelSize;
        m_pixelSize = k;
        emit pixelSizeChanged(k);
        // Set after the signal, since the scroll range follows the view's new size. The scroll bar
        // limits the value to its range, so near an edge the point may shift.
        horizontalScrollBar()->setValue(qRound(under.x() * k - anchor.x()));
        verticalScrollBar()->setValue(qRound(under.y() * k - anchor.y()));
    }
    showZoom();
}

void CanvasArea::showZoom()
{
    // An action is enabled when one more step would really change k: at 32 with step 1,
    // offered(33) is 32 again and Zoom In is disabled.
    m_zoomIn->setEnabled(offered(m_pixelSize + pixelStep()) > m_pixelSize);
    m_zoomOut->setEnabled(offered(m_pixelSize - pixelStep()) < m_pixelSize);
    m_zoomStatus->setText(m_fitting ? QStringLiteral("Zoom %1\u00D7 (Fit)").arg(m_pixelSize)
                                    : QStringLiteral("Zoom %1\u00D7").arg(m_pixelSize));
}

void CanvasArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_fitting)
        zoomTo(fittingPixelSize(), viewportCentre());
}

void CanvasArea::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Ctrl+wheel zooms about the pointer, one step per notch.
    m_wheelRest += event->angleDelta().y();
    const int steps = m_wheelRest / kWheelStep;
    // Division truncates toward zero, so the rest keeps its sign in both directions. Three turns
    // of 50 make 150: one step, with 30 left for the next event.
    m_wheelRest -= steps * kWheelStep;
    if (steps != 0)
        zoomBy(steps, event->position().toPoint());
    event->accept();
}

#pragma once

#include <QList>
#include <QScrollArea>
#include <QSize>

#include <functional>

class CanvasView;
class QAction;
class QLabel;

// The room of the canvas: chooses how many screen pixels an LCD pixel gets (a whole
// number k, the same across and down), scrolls a canvas larger than the room, and
// offers the zoom. While fitting, k is the largest that lets the whole box fit and
// follows the room as the window changes; a zoom by the user leaves fitting until Fit.
class CanvasArea : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kMinPixelSize = 2;
    static constexpr int kMaxPixelSize = 32;

    // lcdSize tells the LCD size of the moment; the view is shown at lcdSize x k.
    CanvasArea(CanvasView *view, std::function<QSize()> lcdSize, QWidget *parent = nullptr);

    int pixelSize() const { return m_pixelSize; }
    bool fitting() const { return m_fitting; }
    // The largest k from the least one offered up whose box fits the room without
    // scrolling.
    int fittingPixelSize() const;
    // The step between the k offered: the least whole number of device-independent
    // pixels that is whole screen pixels at the desktop's scale (1 at scale 1 or 2, 2 at
    // 1.5, 4 at 1.25), so that every LCD pixel is the same number of screen pixels.
    int pixelStep() const;
    static int pixelStepAt(qreal scale);

    void zoomIn();
    void zoomOut();
    void fit();
    // After a change of the LCD size: fitting finds the k of the new size.
    void lcdSizeChanged();

    // "Pixel Grid", "Zoom In", "Zoom Out" and "Fit", for the View menu.
    QList<QAction *> viewActions() const;
    // The zoom in words, for the status bar.
    QLabel *zoomStatus() const { return m_zoomStatus; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // k changed: the view's owner gives the view its new box before this returns.
    void pixelSizeChanged(int k);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QAction *action(const char *name, const char *caption, const QList<QKeySequence> &keys);
    // Zooms to k keeping the canvas point under `anchor` (viewport coordinates) in place.
    void zoomTo(int k, QPoint anchor);
    // A zoom by the user; one that lands on the fitting k fits again.
    void zoomBy(int steps, QPoint anchor);
    // k rounded down to a step offered, within the least and the most.
    int offered(int k) const;
    void showZoom();
    QPoint viewportCentre() const;

    CanvasView *m_view;
    std::function<QSize()> m_lcdSize;
    int m_pixelSize = kMinPixelSize;
    bool m_fitting = true;
    int m_wheelRest = 0; // wheel turns short of a whole step, for fine-grained wheels
    QAction *m_grid = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_fit = nullptr;
    QLabel *m_zoomStatus = nullptr;
};

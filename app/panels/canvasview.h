#pragma once

#include "app/panels/canvasblocks.h"

#include <QPointF>
#include <QWidget>

namespace canvas {
class LcdCanvas;
}

// The picture box: shows the canvas with every LCD pixel as a whole, square block of
// pixelSize() x pixelSize() screen pixels, drawn without smoothing, with light lines
// between the pixels when they are large enough. Reports the mouse in canvas
// coordinates, also while no button is held.
class CanvasView : public QWidget
{
    Q_OBJECT
public:
    // The grid shows from this pixel size up; below it the lines would hide the picture.
    static constexpr int kGridFrom = 6;

    CanvasView(const canvas::LcdCanvas &canvas, QWidget *parent = nullptr);

    int pixelSize() const { return m_pixelSize; }
    void setPixelSize(int screenPixels);
    bool gridShown() const { return m_gridShown; }
    void setGridShown(bool shown);
    // Whether the grid is drawn now: switched on and the pixels large enough.
    bool gridDrawn() const { return m_gridShown && m_pixelSize >= kGridFrom; }

    // Canvas coordinates of a point in the widget.
    QPointF toCanvas(QPointF widgetPos) const;
    // Widget area covering a rectangle of canvas pixels.
    QRect toWidget(const QRect &canvasRect) const;

    // Repaints the part of the box that shows these canvas pixels.
    void refresh(const QRect &canvasRect);

    // Shows this picture of the canvas's size instead of the canvas (a shape being
    // dragged), until called with nullptr. The picture must live while it is shown.
    void showPicture(const QImage *picture);
    // A marker at the canvas's drawing position, where placed text starts.
    void setMarkerShown(bool shown);
    bool markerShown() const { return m_markerShown; }
    // Moves the marker to the drawing position of the moment.
    void updateMarker();

signals:
    void pressed(QPointF canvasPos, Qt::KeyboardModifiers keys);
    void moved(QPointF canvasPos, Qt::KeyboardModifiers keys);
    void released(QPointF canvasPos, Qt::KeyboardModifiers keys);
    void left();
    // Shift or Ctrl went down or up while the canvas has the focus.
    void keysChanged(Qt::KeyboardModifiers keys);
    // Esc on the canvas.
    void escaped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The widget area of the marker at canvas point p.
    QRect markerArea(QPointF p) const;

    const canvas::LcdCanvas &m_canvas;
    const QImage *m_shownPicture = nullptr;
    bool m_markerShown = false;
    QRect m_markerDrawn; // widget area of the marker painted last
    CanvasBlocks m_blocks;
    QRect m_unpainted; // what refresh asked to repaint since the last paint
    int m_pixelSize = 2;
    bool m_gridShown = true;
};

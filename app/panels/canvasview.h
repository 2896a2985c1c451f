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

signals:
    void pressed(QPointF canvasPos);
    void moved(QPointF canvasPos);
    void released(QPointF canvasPos);
    void left();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    const canvas::LcdCanvas &m_canvas;
    CanvasBlocks m_blocks;
    QRect m_unpainted; // what refresh asked to repaint since the last paint
    int m_pixelSize = 2;
    bool m_gridShown = true;
};

#pragma once

#include <QPointF>
#include <QWidget>

namespace canvas {
class LcdCanvas;
}

// The picture box that shows the canvas grid stretched over its area, each LCD pixel
// as a crisp block, and reports mouse events in canvas coordinates.
class CanvasView : public QWidget
{
    Q_OBJECT
public:
    CanvasView(const canvas::LcdCanvas &canvas, QWidget *parent = nullptr);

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const canvas::LcdCanvas &m_canvas;
};

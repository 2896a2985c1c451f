#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>

// The import dialog's LCD preview: the one-bit picture zoomed to whole pixels. While the
// crop can move ("Fill and crop"), the picture follows a mouse drag, and the arrow keys
// move the crop a pixel (eight with Shift); each move is told in LCD pixels.
class LcdPreview : public QLabel
{
    Q_OBJECT
public:
    explicit LcdPreview(int zoom, QWidget *parent = nullptr);

    void showPicture(const QImage &oneBit);
    void setCropMovable(bool movable);
    bool cropMovable() const { return m_movable; }

signals:
    // How far the crop moved over the picture: +x shows more of the picture's right.
    void cropMoved(QPoint lcdPixels);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_zoom = 1;
    bool m_movable = false;
    bool m_dragging = false;
    QPoint m_pressedAt;  // where the drag began, in screen pixels
    QPoint m_movedSoFar; // LCD pixels already told during this drag
};

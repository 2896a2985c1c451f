#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QWidget>

#include <array>

class QPainter;

// The look of an LCD module: its frame, the glass, and the pixels that are off and on.
struct LcdColours
{
    const char *name;
    QRgb bezel;
    QRgb glass; // around the grid and in the gaps between pixels
    QRgb off;
    QRgb on;
};

// "Green backlight", "Blue negative", "White".
extern const std::array<LcdColours, 3> kLcdColours;

// Where the grid of an LCD of `lcd` pixels stands in an area: the largest whole-number
// zoom (at least 1) at which it fits inside the module's frame, centred.
struct LcdGeometry
{
    int zoom = 1;
    QRect grid;  // the pixel grid, lcd x zoom
    QRect glass; // the grid and a margin of glass
    QRect bezel; // the glass and the frame
    bool gaps() const { return zoom >= 4; }
    // Where one LCD pixel is drawn, without its gap.
    QRect cell(QPoint pixel) const;
};
LcdGeometry lcdGeometry(const QRect &area, QSize lcd);

// The picture (dark 0xFF000000, light otherwise) in the module's colours, one pixel per
// LCD pixel; pixels marked in `differences` (Format_Grayscale8, non-zero) tinted red.
QImage lcdFace(const QImage &picture, const QImage &differences, const LcdColours &colours);

// Paints the module with its face into the area: frame, glass, and every LCD pixel a
// block of zoom x zoom, less a one-pixel gap from zoom 4.
void paintLcd(QPainter &painter, const QRect &area, const QImage &face, const LcdColours &colours);

// Shows an LCD face as the module would, as large as the widget allows.
class LcdPictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LcdPictureWidget(QWidget *parent = nullptr);

    void showFace(const QImage &face, const LcdColours &colours);
    LcdGeometry geometryNow() const { return lcdGeometry(rect(), m_face.size()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_face;
    LcdColours m_colours = kLcdColours[0];
};

#include "app/appicon.h"

#include <QIconEngine>
#include <QPainter>

#include <algorithm>

namespace {
// 12 x 8 LCD pixels: "T2".
const char *const kGlyph[] = {
    "............", ".#####.####.", "...#.......#", "...#.......#",
    "...#...###..", "...#..#.....", "...#..#####.", "............",
};
} // namespace

QImage appIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double s = size / 64.0;
    // Bezel and glass.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 44, 52));
    p.drawRoundedRect(QRectF(2 * s, 10 * s, 60 * s, 44 * s), 5 * s, 5 * s);
    p.setBrush(QColor(176, 196, 128));
    p.drawRect(QRectF(6 * s, 14 * s, 52 * s, 36 * s));
    // The pixel grid: faint off pixels, dark on pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    const double cell = 52.0 * s / 12.0;
    const double top = 14 * s + (36 * s - 8 * cell) / 2;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool on = kGlyph[y][x] == '#';
            p.setBrush(on ? QColor(24, 32, 24) : QColor(160, 180, 116));
            p.drawRect(QRectF(6 * s + x * cell + 0.5, top + y * cell + 0.5, cell - 1, cell - 1));
        }
    }
    return image;
}

namespace {
// Draws the icon at the size asked for, when it is asked for: the window system wants
// it only once the window shows, not while the program starts.
class AppIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->drawImage(rect, appIconImage(std::max(rect.width(), rect.height())));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return QPixmap::fromImage(appIconImage(std::max(size.width(), size.height())))
            .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    }
    QIconEngine *clone() const override { return new AppIconEngine; }
};
} // namespace

QIcon appIcon()
{
    return QIcon(new AppIconEngine);
}

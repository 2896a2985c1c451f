/*
 * Paints the tool bar's overflow arrow itself and hands other standard icon requests to the base
 * style.
 */
#include "app/appstyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {
QIcon overflowArrow(const QColor &colour)
{
    QPixmap arrow(16, 16);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.6));
    // Two chevrons, each 3.5 wide, run from 4 to 7.5 and from 8.5 to 12, which centres the pair in
    // 16 pixels.
    for (double x : {4.0, 8.5}) {
        QPainterPath chevron;
        chevron.moveTo(x, 4);
        chevron.lineTo(x + 3.5, 8);
        chevron.lineTo(x, 12);
        p.drawPath(chevron);
    }
    return QIcon(arrow);
}
} // namespace

AppStyle::AppStyle() = default;

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                             const QWidget *widget) const
{
    // Without a widget there is no palette to ask, so the arrow falls back to black.
    if (icon == SP_ToolBarHorizontalExtensionButton)
        return overflowArrow(widget ? widget->palette().color(QPalette::ButtonText)
                                    : QColor(Qt::black));
    return QProxyStyle::standardIcon(icon, option, widget);
}

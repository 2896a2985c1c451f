/*
 * Parses an SVG once, then draws it on a transparent image at the size asked for or its own.
 */
#include "picture/svgdraw.h"

#include <QPainter>
#include <QSvgRenderer>

namespace picture {

SvgDrawing::SvgDrawing(const QByteArray &document)
    : m_renderer(std::make_unique<QSvgRenderer>(document))
{
}

// Defined here because deleting the renderer needs its full type, which the header only forward
// declares.
SvgDrawing::~SvgDrawing() = default;

bool SvgDrawing::isValid() const
{
    return m_renderer->isValid();
}

QSize SvgDrawing::size() const
{
    return m_renderer->defaultSize();
}

QSize SvgDrawing::finalSize(QSize scaled) const
{
    // A document without a size of its own stays empty even when `scaled` is valid, and draw()
    // then gives a null image.
    return scaled.isValid() && !size().isEmpty() ? scaled : size();
}

common::Result<QImage> SvgDrawing::draw(QSize scaled) const
{
    const QSize final = finalSize(scaled);
    if (final.isEmpty())
        return QImage();
    QImage image(final, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return common::Status::failure(QStringLiteral("it needs more memory than allowed"));
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(final)));
    painter.end();
    return image;
}

} // namespace picture

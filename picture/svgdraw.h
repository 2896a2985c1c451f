#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>

class QSvgRenderer;

namespace picture {

// An SVG document that guardSvg() cleaned, parsed once, drawn as the image reader's SVG
// plugin draws it. How long the drawing may take is the decoder's deadline
// (decodeInChild()).
class SvgDrawing
{
public:
    explicit SvgDrawing(const QByteArray &document);
    ~SvgDrawing();
    SvgDrawing(const SvgDrawing &) = delete;
    SvgDrawing &operator=(const SvgDrawing &) = delete;

    bool isValid() const;
    // The size the picture gives itself; invalid when it gives none.
    QSize size() const;

    // The picture at `scaled` (its own size when `scaled` is invalid), or why there is
    // none.
    common::Result<QImage> draw(QSize scaled) const;

private:
    QSize finalSize(QSize scaled) const;

    std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace picture

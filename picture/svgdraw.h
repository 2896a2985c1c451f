#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>

class QSvgRenderer;

namespace picture {

// The most work an SVG's drawing may take, in the drawing's estimated nanoseconds (see
// SvgDrawing::draw()), and the time a trial drawing that draws nothing may take.
constexpr double kMaxSvgDrawCost = 400e6;
constexpr double kMaxSvgTrialSeconds = 0.4;

// An SVG document that guardSvg() cleaned, parsed once, drawn as the image reader's SVG
// plugin draws it, or refused when drawing it would take too long.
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

    // The picture at `scaled` (its own size when `scaled` is invalid). Before the pixels,
    // the drawing is tried on a device that draws nothing and adds up what each call
    // would cost: the area it covers, the points of its paths, and for a dashed line its
    // dashes, each as long as the line is wide (a dash pattern far finer than the line it
    // dashes makes millions). Past kMaxSvgDrawCost, or when the trial itself takes longer
    // than kMaxSvgTrialSeconds, the picture is refused.
    common::Result<QImage> draw(QSize scaled) const;

    // The estimated cost of drawing at `scaled` (see draw()), in nanoseconds; negative
    // when the trial took too long.
    double cost(QSize scaled) const;

private:
    QSize finalSize(QSize scaled) const;

    std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace picture

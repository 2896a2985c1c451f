#pragma once

#include <QProxyStyle>

// The platform's style, with what the first shown window would otherwise wait for drawn
// here: the one icon it needs at start-up (the menu bar asks for its overflow arrow at
// once, and getting it from the system's icon theme would hold the window up by several
// milliseconds), Fusion's group box frame, pixel for pixel as Fusion draws it but
// without decoding its picture and stretching it over the whole box, and tall scroll
// bars; both in bands that the toolkit fills on the painting thread instead of handing
// them to its thread pool.
class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AppStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    bool drawScrollBarInBands(const QStyleOptionComplex *option, QPainter *painter,
                              const QWidget *widget) const;

    bool m_fusion = false;
};

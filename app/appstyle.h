#pragma once

#include <QProxyStyle>

// The platform's style, with what the first shown window would otherwise wait for drawn
// here: the one icon it needs at start-up (the menu bar asks for its overflow arrow at
// once, and getting it from the system's icon theme would hold the window up by several
// milliseconds), and Fusion's group box frame, pixel for pixel as Fusion draws it but
// without decoding its picture and stretching it over the whole box.
class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AppStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    bool m_fusion = false;
};

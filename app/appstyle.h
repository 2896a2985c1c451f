#pragma once

#include <QProxyStyle>

// The platform's style, with the one icon the window needs at start-up drawn here: the
// menu bar asks for its overflow arrow at once, and getting it from the system's icon
// theme would hold the first shown window up by several milliseconds.
class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AppStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

#include "app/appstyle.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <memory>

namespace {

// The box drawn in a style, on the window colour as the main window has it.
QImage drawnBox(QStyle *style, const QString &title, bool checkable, QSize size)
{
    QGroupBox box(title);
    box.setStyle(style);
    box.setCheckable(checkable);
    box.setLayout(new QVBoxLayout);
    box.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(box.palette().window().color());
    box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The program draws Fusion's group box frame itself, for a faster first paint; it must
// look exactly as Fusion's own.
TEST(AppStyleTest, TheGroupBoxFrameIsFusionsPixelForPixel)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppStyle app; // a proxy of the default style, which is Fusion here
    ASSERT_EQ(app.baseStyle()->name().toLower(), QStringLiteral("fusion"));
    struct Case
    {
        const char *title;
        bool checkable;
        QSize size;
    };
    for (const Case &c : {Case{"Graphic", false, {640, 420}}, Case{"", false, {120, 60}},
                          Case{"I/O", true, {200, 150}}, Case{"", false, {13, 16}}}) {
        const QImage want =
            drawnBox(fusion.get(), QString::fromLatin1(c.title), c.checkable, c.size);
        const QImage got = drawnBox(&app, QString::fromLatin1(c.title), c.checkable, c.size);
        int differing = 0;
        for (int y = 0; y < want.height(); ++y) {
            for (int x = 0; x < want.width(); ++x)
                differing += want.pixel(x, y) != got.pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << '"' << c.title << "\" " << c.size.width() << 'x'
                                << c.size.height();
    }
}

} // namespace

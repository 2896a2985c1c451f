#include "app/appstyle.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QIcon>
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

// The menu bar's overflow arrow is drawn only when it is first shown, and then as two
// chevrons in the button text's colour on a clear 16 x 16 picture.
TEST(AppStyleTest, TheOverflowArrowIsTwoChevronsInTheTextColour)
{
    AppStyle style;
    QWidget button;
    const QColor text = button.palette().color(QPalette::ButtonText);
    const QIcon icon =
        style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &button);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    const QImage arrow = icon.pixmap(QSize(16, 16), 1.0).toImage();
    ASSERT_EQ(arrow.size(), QSize(16, 16));
    // Each chevron crosses the middle row once, at its tip; the rest of the row is clear.
    int drawn = 0;
    for (int x = 0; x < 16; ++x) {
        const QColor c = arrow.pixelColor(x, 8);
        if (c.alpha() > 128) {
            ++drawn;
            EXPECT_EQ(c.rgb(), text.rgb()) << x;
        }
    }
    EXPECT_GE(drawn, 2);
    EXPECT_LE(drawn, 6);
    EXPECT_EQ(arrow.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(arrow.pixelColor(15, 15).alpha(), 0);
}

} // namespace

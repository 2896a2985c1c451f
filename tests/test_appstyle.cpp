#include "app/appstyle.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <memory>

namespace {

// The widget drawn with its children in a style, on the backdrop colour (by default the
// window colour, as the main window has it).
QImage drawn(QWidget &widget, QStyle *style, QSize size, QColor backdrop = QColor())
{
    widget.setStyle(style);
    for (QWidget *child : widget.findChildren<QWidget *>())
        child->setStyle(style);
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop.isValid() ? backdrop : widget.palette().window().color());
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The box drawn in a style; with a list in it, whose opaque rows cut the box's rows in
// pieces.
QImage drawnBox(QStyle *style, const QString &title, bool checkable, QSize size, bool withList)
{
    QGroupBox box(title);
    box.setCheckable(checkable);
    auto *layout = new QVBoxLayout(&box);
    if (withList)
        layout->addWidget(new QListWidget);
    return drawn(box, style, size);
}

int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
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
        bool withList;
    };
    for (const Case &c :
         {Case{"Graphic", false, {640, 420}, false}, Case{"Graphic", false, {917, 542}, false},
          Case{"", false, {120, 60}, false}, Case{"I/O", true, {200, 150}, false},
          Case{"", false, {13, 16}, false}, Case{"Byte Matrix", false, {300, 250}, true}}) {
        const QImage want =
            drawnBox(fusion.get(), QString::fromLatin1(c.title), c.checkable, c.size, c.withList);
        const QImage got =
            drawnBox(&app, QString::fromLatin1(c.title), c.checkable, c.size, c.withList);
        EXPECT_EQ(differingPixels(want, got), 0)
            << '"' << c.title << "\" " << c.size.width() << 'x' << c.size.height();
    }
}

// A tall scroll bar is drawn in bands, each on a picture of its own; it must look exactly
// as Fusion's own, at any height and slider size, on any backdrop.
TEST(AppStyleTest, ATallScrollBarIsFusionsPixelForPixel)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppStyle app;
    struct Case
    {
        Qt::Orientation orientation;
        QSize size;
        int maximum; // 0: the slider fills the groove
        int value;
    };
    for (const Case &c :
         {Case{Qt::Vertical, {17, 159}, 0, 0}, Case{Qt::Vertical, {17, 415}, 100, 37},
          Case{Qt::Vertical, {15, 96}, 10, 10}, Case{Qt::Vertical, {17, 95}, 5, 2},
          Case{Qt::Horizontal, {300, 17}, 50, 20}}) {
        for (const QColor &backdrop : {QColor(), QColor(Qt::magenta)}) {
            auto draw = [&](QStyle *style) {
                QScrollBar bar(c.orientation);
                bar.setRange(0, c.maximum);
                bar.setValue(c.value);
                return drawn(bar, style, c.size, backdrop);
            };
            EXPECT_EQ(differingPixels(draw(fusion.get()), draw(&app)), 0)
                << c.size.width() << 'x' << c.size.height() << " on "
                << backdrop.name().toStdString();
        }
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

// "Import...", a picture dropped on the canvas or pasted onto it, and the "Import Picture"
// dialog, worked as a person works them; the dialog runs through the scripted host.
#include "app/import/importdialog.h"
#include "app/import/picturejobs.h"
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "encodedpicture.h"
#include "pngclaiming.h"
#include "qtprint.h"
#include "windowfixture.h"

#include "picture/decodechild.h"
#include "picture/greypicture.h"
#include "picture/onebit.h"
#include "picture/pictureimport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <atomic>
#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Both values carry full alpha, as QImage::pixel() returns it for an opaque picture, so a plain ==
// works. A dark grey does not count as black.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// A colour photo stand-in: a gradient, a black disc and a transparent band.
QImage photoLike(QSize size)
{
    // The format needs an alpha channel, or the transparent band below could not be stored.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(20, 40, 200));
    gradient.setColorAt(1, QColor(250, 230, 90));
    p.fillRect(QRect(QPoint(0, 0), size), gradient);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(size.width() / 5, size.height() / 4, size.width() / 3, size.height() / 2));
    // Source mode writes the transparent colour over what is there. In the default mode painting
    // with it would leave the gradient unchanged. For 300 x 170 the band starts at row 113 and is
    // 21 rows high.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, size.height() * 2 / 3, size.width(), size.height() / 8), Qt::transparent);
    return image;
}

// Left half one grey level, right half another.
QImage twoGreys(QSize size, int left, int right)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(right, right, right));
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is returned. With an odd width the spare column goes to the right level.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 2, size.height()),
                              QColor(left, left, left));
    return image;
}

// Black blocks on white: comes through "Fit inside" at the LCD's own size unchanged.
QImage blocks(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    // Blocks are 8 x 4 pixels and a third of them are black, shifted by one block per block row:
    // in rows 0 to 3 columns 0..7 and 24..31 are black, in rows 4 to 7 columns 16..23. The shift
    // makes a moved, mirrored or cropped copy unlikely to compare equal.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (((x / 8) + (y / 4)) % 3 == 0)
                image.setPixel(x, y, kBlack);
    return image;
}

// An SVG whose drawing takes longer than a picture may: a hundred lines 50 wide dashed
// every half unit, hundreds of thousands of dashes.
QByteArray slowSvg()
{
    QString zigzag = QStringLiteral("M0 0");
    for (int i = 1; i <= 40; ++i)
        zigzag += QStringLiteral(" L%1 %2").arg(i * 37 % 240).arg(i * 53 % 64);
    return (QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='240' height='64'>") +
            QStringLiteral("<path fill='none' stroke='black' stroke-width='50' "
                           "stroke-dasharray='0.5' d='%1'/>")
                .arg(zigzag)
                .repeated(100) +
            QStringLiteral("</svg>"))
        .toUtf8();
}

// PNG is lossless, so tests can compare imported pixels with the drawn ones exactly.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Finds a control at whatever depth by its object name and type. It throws instead of returning
// null because gtest's ASSERT macros cannot be used in a function with a return value, and the
// callers use the pointer at once.
template <typename T> T *in(QDialog &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QLatin1String(name));
    if (!w)
        throw std::runtime_error(std::string("the dialog has no ") + name);
    return w;
}

// Reads the picture that the dialog would hand over now. It works before and after OK, as long as
// the dialog object still exists.
QImage resultOf(QDialog &dialog)
{
    auto *import = qobject_cast<ImportDialog *>(&dialog);
    if (!import)
        throw std::runtime_error("not the import dialog");
    return import->result();
}

// A click on the button itself rather than a call of accept(), so a disabled OK does not take the
// import. The signature fits a dialog script, and tests queue it directly.
void pressOk(QDialog &dialog)
{
    QTest::mouseClick(in<QDialogButtonBox>(dialog, "importButtons")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

// The LCD picture the preview shows: one sample in the middle of every zoomed pixel,
// after checking that the preview is the LCD picture zoomed by a whole number.
QImage shownOnLcd(QDialog &dialog, QSize lcd)
{
    // Converted to RGB32 because the result is later compared with images of that format pixel by
    // pixel.
    const QImage shown = in<QLabel>(dialog, "picImportPreview")
                             ->pixmap()
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // Integer division, checked by the size test after it: on a 240 x 64 LCD a 480 x 128 preview
    // gives zoom 2, while one 481 wide also gives 2 but is refused. The LCD width must not be
    // zero.
    const int zoom = shown.width() / lcd.width();
    if (zoom < 1 || shown.size() != lcd * zoom)
        throw std::runtime_error("the preview is not the LCD picture zoomed to whole pixels");
    QImage onLcd(lcd, QImage::Format_RGB32);
    // Takes the middle of each zoomed cell: at zoom 3, LCD column 5 covers preview columns 15..17
    // and is read at 5 * 3 + 1 = 16. At zoom 1 the offset is 0.
    for (int y = 0; y < lcd.height(); ++y)
        for (int x = 0; x < lcd.width(); ++x)
            onLcd.setPixel(x, y, shown.pixel(x * zoom + zoom / 2, y * zoom + zoom / 2));
    // Nearest-neighbour scaling repeats each sample over its whole cell, so equality proves that
    // no cell mixes colours. Without this check a blurred or shifted preview could still give
    // plausible samples.
    if (onLcd.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation) != shown)
        throw std::runtime_error("a zoomed LCD pixel of the preview is not one colour");
    return onLcd;
}

// Runs the event loop until the condition holds (true) or 30 seconds have passed.
bool runUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Takes its own copy, so the caller's image stays as it was. The alpha is left alone, which keeps
// the result comparable with other RGB32 pictures.
QImage inverted(QImage image)
{
    image.invertPixels();
    return image;
}

// Black pixels in a column range of the picture, over all rows.
int blackIn(const QImage &image, int fromX, int toX)
{
    // The range is half open: 62 to 118 counts 56 columns. The columns are not checked against the
    // width, so the caller must stay inside the picture.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < toX; ++x)
            n += image.pixel(x, y) == kBlack;
    return n;
}

// Drives the window through the scripted host. Answers and dialog scripts are queued before the
// action that needs them, and the host's lists of dialog titles, open dialogs and messages are
// read afterwards. gtest makes a new fixture for each test, so queues and files do not carry over
// between tests.
class ImportWindowTest : public WindowTest
{
protected:
    // Read from the workspace at the moment of the call, so the value follows chooseSize(). Ask
    // again after a size change.
    QSize lcd() const { return {ws().lcdWidth, ws().lcdHeight}; }

    QString saved(const QString &name, const QByteArray &bytes)
    {
        return writeTestFile(dir.path(), name, bytes);
    }

    // "Import..." with the file dialog answering the path and the script working the
    // import dialog (no script: the dialog is cancelled).
    void importFile(const QString &path, std::function<void(QDialog &)> script = {})
    {
        // The answers have to be queued before the click, because the click runs both dialogs and
        // returns when they are done; callers look at the canvas straight after it. An empty path
        // stands for a cancelled file dialog.
        host.openAnswers.enqueue({path, 0});
        if (script)
            host.dialogScripts.enqueue(std::move(script));
        click("cmdimport");
    }

    // A drag over the canvas and the drop; false when the canvas refused the drag.
    bool dropOnCanvas(const QMimeData &mime)
    {
        // The events are sent straight to the view, with no real drag by the platform. The mime
        // object stays the caller's and has to live until both events are handled.
        auto *view = find<CanvasView>("Picture1");
        const QPoint at = view->rect().center();
        // Copy and move are both offered, so that the check after the drop shows which one the
        // canvas picked.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        // A refused drag gets no drop event, just as in a real drag. A true result says that the
        // drop was taken, not that the import is over: the dialog or the error may follow later,
        // so callers wait for it.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction); // the dragged file stays where it is
        return drop.isAccepted();
    }

    // Unlike a drop, a paste has run its dialog, or shown its error, by the time this returns; the
    // tests check the host without waiting.
    void pasteOnCanvas()
    {
        auto *view = find<CanvasView>("Picture1");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    }

    // True when the seven size options are enabled together. A false result proves no more than
    // that one of them is disabled.
    bool sizeOptionsEnabled() const
    {
        for (int i = 0; i < 7; ++i)
            if (!find(("optgrf_" + QByteArray::number(i)).constData())->isEnabled())
                return false;
        return true;
    }

    QString text3() const { return find<TextBox>("Text3")->text(); }

    // Removed with its files when the fixture goes. One test also passes the folder's own path as
    // an import.
    QTemporaryDir dir;
};

} // namespace

// What users rely on: an imported picture converts as the same canvas saved and loaded.
TEST_F(ImportWindowTest, ImportThenConvertEqualsSaveLoadConvertForEverySize)
{
    const QString photo = saved(QStringLiteral("photo.png"), png(photoLike({300, 170})));
    // Seven sizes, with and without "Load inverted", make 14 rounds. Each takes the photo in by
    // import, then saves, clears and loads the canvas, and compares picture, text and workspace of
    // both routes.
    for (int i = 0; i < 7; ++i) {
        for (bool loadInverted : {true, false}) {
            SCOPED_TRACE(testing::Message() << "size " << i << ", inverted " << loadInverted);
            // Clear has to come first: the import of the round before left the size options and
            // the inversion box disabled.
            click("Command5"); // Clear
            find<QCheckBox>("chkinvert")->setChecked(loadInverted);
            chooseSize(i);
            importFile(photo, [](QDialog &d) {
                in<QComboBox>(d, "cboDither")->setCurrentIndex(1); // Floyd-Steinberg
                pressOk(d);
            });
            const QImage imported = window->lcdCanvas().image();
            ASSERT_EQ(imported.size(), lcd());
            // With the next check this demands both black and white pixels. A blank or solid
            // canvas would make the later comparisons pass without proving much.
            ASSERT_GT(blackIn(imported, 0, imported.width()), 0);
            ASSERT_LT(blackIn(imported, 0, imported.width()), imported.width() * imported.height());
            EXPECT_FALSE(sizeOptionsEnabled());
            EXPECT_FALSE(find("chkinvert")->isEnabled());
            const QString importText = text3();
            // A copy for comparison, since the clear and load below change the window's workspace.
            const Workspace afterImport = ws();
            click("Command9"); // Convert, horizontal
            const QString importConverted = text3();
            EXPECT_FALSE(importConverted.isEmpty());

            saveCanvas(dir.filePath(QStringLiteral("canvas.bmp")));
            // Wipes the picture and the locks, so what is compared afterwards must have come from
            // the saved file.
            click("Command5");
            EXPECT_TRUE(sizeOptionsEnabled());
            EXPECT_TRUE(find("chkinvert")->isEnabled());
            // The load has to run with the same inversion as the import, or the rows and text
            // would differ for that reason alone.
            find<QCheckBox>("chkinvert")->setChecked(loadInverted);
            load(dir.filePath(QStringLiteral("canvas.bmp")));
            EXPECT_EQ(window->lcdCanvas().image(), imported);
            EXPECT_EQ(text3(), importText);
            EXPECT_EQ(ws().pixelRows, afterImport.pixelRows);
            EXPECT_EQ(ws().bmpHeader, afterImport.bmpHeader);
            click("Command9");
            EXPECT_EQ(text3(), importConverted);
        }
    }
    // The only messages: Load's note that a saved file read without inversion gives
    // 1 bits for white, once for every size.
    EXPECT_EQ(host.messages.size(), 7) << host.messageTexts().join(u'\n').toStdString();
    // Of the 14 rounds, the seven loaded without inversion give the warning. Together with the
    // count this rules out messages from the import itself.
    for (const QString &m : host.messageTexts())
        EXPECT_TRUE(m.startsWith(QLatin1String("Warning: in this file a 1 bit is a white pixel")));
}

// Follows one import from the button to the canvas, then checks that its file dialog remembers the
// folder while Load's file dialog keeps its own settings.
TEST_F(ImportWindowTest, ImportThroughTheButtonWithItsOwnFileDialog)
{
    auto *button = find<QPushButton>("cmdimport");
    EXPECT_EQ(button->text(), QStringLiteral("Import..."));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Import picture"));
    // Puts something on the canvas first, so the comparison with the dialog's result also shows
    // that the import replaces the drawing instead of adding to it.
    dot(QPointF(3.5, 3.5));
    const QString path = saved(QStringLiteral("logo.png"), png(photoLike({90, 60})));
    QImage accepted;
    importFile(path, [&accepted](QDialog &d) {
        EXPECT_TRUE(d.isModal());
        pressOk(d);
        // Taken after OK and inside the script, while the dialog still exists.
        accepted = resultOf(d);
    });
    ASSERT_EQ(host.openDialogs.size(), 1);
    EXPECT_EQ(host.openDialogs[0].title, QStringLiteral("Picture to Import"));
    EXPECT_TRUE(host.openDialogs[0].filter.startsWith(QLatin1String(
        "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.webp *.tif *.tiff *.pbm *.pgm *.ppm)|")));
    EXPECT_TRUE(host.openDialogs[0].filter.endsWith(QLatin1String("|All files (*)|*")));
    EXPECT_EQ(host.dialogTitles, QStringList({"Import Picture"}));
    ASSERT_FALSE(accepted.isNull());
    EXPECT_EQ(window->lcdCanvas().image(), accepted);
    EXPECT_EQ(ws().pixelRows[0][0].size(), 2);
    // Two characters for a byte of eight pixels: 240 / 8 = 30 bytes a row, 64 rows, 3840
    // characters without separators.
    EXPECT_EQ(text3().size(), 2 * 30 * 64);
    EXPECT_FALSE(sizeOptionsEnabled());
    EXPECT_FALSE(find("chkinvert")->isEnabled());

    // The next import starts in this folder; the bitmap dialog of Load is as it was.
    importFile(QString());
    ASSERT_EQ(host.openDialogs.size(), 2);
    EXPECT_EQ(host.openDialogs[1].folder, QFileInfo(path).absolutePath());
    // Load runs after an import from another folder, so a title, filter or folder carried over
    // from the import would show in the checks below.
    load(QString());
    ASSERT_EQ(host.openDialogs.size(), 3);
    EXPECT_EQ(host.openDialogs[2].title, QStringLiteral("LCD File to Open"));
    EXPECT_EQ(host.openDialogs[2].filter, QStringLiteral("Image (*.bmp)|*.bmp"));
    EXPECT_EQ(host.openDialogs[2].fileName, QStringLiteral("*.bmp"));
    EXPECT_EQ(host.openDialogs[2].initDir, QStringLiteral(".\\"));

    click("Command5"); // Clear frees the size and "Load inverted" again
    EXPECT_TRUE(sizeOptionsEnabled());
    EXPECT_TRUE(find("chkinvert")->isEnabled());
}

TEST_F(ImportWindowTest, DroppedPicturesOpenTheDialog)
{
    const QImage drawing = blocks(lcd());
    const QString path = saved(QStringLiteral("dropped.png"), png(drawing));
    // A file manager percent-encodes the bytes of a name that is not UTF-8.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.png";
    {
        QFile file;
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_TRUE(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        ASSERT_EQ(file.write(png(drawing)), png(drawing).size());
    }
    const auto removeLatin1 = qScopeGuard([&] { ::unlink(latin1.constData()); });
    struct Case
    {
        const char *label;
        std::function<void(QMimeData &)> fill;
    };
    const Case cases[] = {
        {"a file",
         [&](QMimeData &m) {
             m.setUrls(
                 {QUrl(QStringLiteral("https://example.org/x.png")), QUrl::fromLocalFile(path)});
         }},
        {"a file named by bytes that are not UTF-8",
         [&](QMimeData &m) {
             m.setUrls({QUrl(QStringLiteral("file://") +
                             QString::fromLatin1(latin1.toPercentEncoding("/")))});
         }},
        {"PNG bytes", [&](QMimeData &m) { m.setData(QStringLiteral("image/png"), png(drawing)); }},
        {"a picture", [&](QMimeData &m) { m.setImageData(drawing); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        click("Command5");
        host.dialogTitles.clear();
        host.dialogScripts.enqueue(pressOk);
        QMimeData mime;
        c.fill(mime);
        ASSERT_TRUE(dropOnCanvas(mime));
        ASSERT_TRUE(waitFor([this] { return !host.dialogTitles.isEmpty(); }));
        EXPECT_EQ(host.dialogTitles, QStringList({"Import Picture"}));
        EXPECT_EQ(window->lcdCanvas().image(), drawing);
        EXPECT_FALSE(sizeOptionsEnabled());
    }
    EXPECT_TRUE(host.openDialogs.isEmpty()); // no file dialog

    // Text, or a file that is no picture, changes nothing.
    click("Command5");
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    EXPECT_FALSE(dropOnCanvas(text));
    QMimeData broken;
    broken.setUrls({QUrl::fromLocalFile(saved(QStringLiteral("words.png"), "just words"))});
    host.dialogTitles.clear();
    ASSERT_TRUE(dropOnCanvas(broken));
    ASSERT_TRUE(waitFor([this] { return !host.messages.isEmpty(); }));
    EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("Error: words.png")));
    EXPECT_TRUE(host.dialogTitles.isEmpty());
    EXPECT_EQ(blackIn(window->lcdCanvas().image(), 0, 240), 0);
    EXPECT_TRUE(sizeOptionsEnabled());
}

// Pastes at a size other than the default, then presses the same keys in a text field to show that
// the shortcut belongs to the canvas.
TEST_F(ImportWindowTest, CtrlVOnTheCanvasPastesTheClipboardPicture)
{
    chooseSize(5); // 128 x 128
    // lcd() now gives 128 x 128, so the picture matches the chosen size and passes through
    // unchanged.
    host.clipboardPicture = blocks(lcd());
    host.dialogScripts.enqueue(pressOk);
    pasteOnCanvas();
    EXPECT_EQ(host.dialogTitles, QStringList({"Import Picture"}));
    EXPECT_EQ(window->lcdCanvas().image(), blocks(lcd()));
    // 128 / 8 = 16 bytes a row, 128 rows, two characters a byte: 4096.
    EXPECT_EQ(text3().size(), 2 * 16 * 128);
    EXPECT_TRUE(host.openDialogs.isEmpty());

    // Ctrl+V elsewhere is not the canvas's.
    auto *pictxt = find<QLineEdit>("pictxt");
    pictxt->setFocus();
    QTest::keyClick(pictxt, Qt::Key_V, Qt::ControlModifier);
    // Still the one title from the paste above.
    EXPECT_EQ(host.dialogTitles.size(), 1);
}

// Goes through four ways of not importing and then checks once that canvas, text, workspace and
// controls are as before.
TEST_F(ImportWindowTest, CancelChangesNothing)
{
    dot(QPointF(9.5, 9.5));
    // A marker that no conversion would produce, so a rewritten text field shows. The snapshots
    // are taken after the dot and the marker.
    find<TextBox>("Text3")->setText(QStringLiteral("before"));
    const QImage before = window->lcdCanvas().image();
    const Workspace wsBefore = ws();
    const QString path = saved(QStringLiteral("p.png"), png(photoLike({64, 64})));
    host.clipboardPicture = photoLike({64, 64});
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const std::function<void()> ways[] = {
        [&] { importFile(QString()); }, // the file dialog cancelled
        [&] {
            importFile(path, [](QDialog &d) {
                // Changes an option before cancelling, to show that work in the preview does not
                // reach the canvas.
                in<QCheckBox>(d, "chkImportInvert")->setChecked(true);
                d.reject();
            });
        },
        [&] {
            host.dialogScripts.enqueue([](QDialog &d) { d.reject(); });
            pasteOnCanvas();
        },
        [&] {
            ASSERT_TRUE(dropOnCanvas(mime)); // no script: the dialog is cancelled
            // Waits for the third title: a cancelled file dialog opens no import dialog, and the
            // file and paste ways give one each. The count depends on the order of this list.
            waitFor([this] { return host.dialogTitles.size() == 3; });
        },
    };
    for (const auto &way : ways)
        way();
    EXPECT_EQ(host.dialogTitles.size(), 3);
    EXPECT_EQ(window->lcdCanvas().image(), before);
    EXPECT_EQ(text3(), QStringLiteral("before"));
    EXPECT_EQ(ws().pixelRows, wsBefore.pixelRows);
    EXPECT_EQ(ws().bmpHeader, wsBefore.bmpHeader);
    EXPECT_TRUE(sizeOptionsEnabled());
    EXPECT_TRUE(find("chkinvert")->isEnabled());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(ImportWindowTest, UnreadablePicturesGetAnErrorAndChangeNothing)
{
    const QByteArray good = png(photoLike({120, 80}));
    const QByteArray dashes = slowSvg();
    struct Case
    {
        QString path;
        const char *says;
    };
    const Case cases[] = {
        {saved(QStringLiteral("dashes.svg"), dashes), "dashes.svg: drawing it takes too long"},
        {saved(QStringLiteral("text.png"), "no picture in here\n"), "text.png: not a picture"},
        {saved(QStringLiteral("empty.png"), {}), "empty.png: the file is empty"},
        {saved(QStringLiteral("cut.png"), good.left(good.size() / 2)), "cut.png"},
        {saved(QStringLiteral("wide.png"), pngClaiming(20000, 10)), "wide.png: too large"},
        {saved(QStringLiteral("many.png"), pngClaiming(10000, 8000)), "many.png: too large"},
        {dir.path(), ": a folder"},
    };
    dot(QPointF(9.5, 9.5));
    const QImage before = window->lcdCanvas().image();
    const Workspace wsBefore = ws();
    auto expectNothingChanged = [&](const char *says) {
        ASSERT_EQ(host.messages.size(), 1) << says;
        EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("Error: ")));
        EXPECT_TRUE(host.messages[0].text.contains(QLatin1String(says)))
            << host.messages[0].text.toStdString();
        EXPECT_TRUE(host.dialogTitles.isEmpty()) << says;
        EXPECT_EQ(window->lcdCanvas().image(), before) << says;
        EXPECT_EQ(text3(), QStringLiteral("before")) << says;
        EXPECT_EQ(ws().pixelRows, wsBefore.pixelRows) << says;
        EXPECT_TRUE(sizeOptionsEnabled()) << says;
        EXPECT_TRUE(find("chkinvert")->isEnabled()) << says;
        host.messages.clear();
    };
    for (const Case &c : cases) {
        find<TextBox>("Text3")->setText(QStringLiteral("before"));
        importFile(c.path, pressOk);
        host.dialogScripts.clear();
        expectNothingChanged(c.says);
    }
    // The clipboard: no picture, or one larger than 16384 a side.
    for (const QImage &clip : {QImage(), QImage(16385, 1, QImage::Format_Mono)}) {
        host.clipboardPicture = clip;
        pasteOnCanvas();
        expectNothingChanged(clip.isNull() ? "the clipboard holds no picture" : "too large");
    }
}

// Works the controls one after another in one open dialog and reads the preview after the changes.
// The steps build on each other: each starts from the fit, threshold and Auto state that the one
// before left.
TEST_F(ImportWindowTest, TheControlsChangeThePreviewAtOnce)
{
    // 120 x 64 on a 240 x 64 LCD: dark (60) on the left half, light (200) on the right.
    const QImage greys = twoGreys({120, 64}, 60, 200);
    const QString path = saved(QStringLiteral("greys.png"), png(greys));
    const QSize lcdSize = lcd();
    // Filled by the script and compared with the canvas after the dialog has closed.
    QImage last;
    importFile(path, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Import Picture"));
        struct Name
        {
            const char *control;
            const char *accessible;
        };
        const Name names[] = {
            {"cboFit", "Fit"},
            {"spnThreshold", "Threshold"},
            {"sldThreshold", "Threshold"},
            {"chkAuto", "Auto threshold"},
            {"cboDither", "Dither"},
            {"chkImportInvert", "Invert"},
            {"picImportPreview", "Import preview"},
        };
        for (const Name &n : names)
            EXPECT_EQ(in<QWidget>(d, n.control)->accessibleName(),
                      QString::fromLatin1(n.accessible));
        auto *fit = in<QComboBox>(d, "cboFit");
        auto *spin = in<QSpinBox>(d, "spnThreshold");
        auto *slider = in<QSlider>(d, "sldThreshold");
        auto *autoBox = in<QCheckBox>(d, "chkAuto");
        auto *dither = in<QComboBox>(d, "cboDither");
        auto *invert = in<QCheckBox>(d, "chkImportInvert");
        EXPECT_EQ(fit->currentText(), QStringLiteral("Fit inside"));
        EXPECT_EQ(dither->currentText(), QStringLiteral("None"));
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), 255);
        EXPECT_FALSE(invert->isChecked());

        // Auto: Otsu's threshold of the scaled picture, between the two levels.
        ASSERT_TRUE(autoBox->isChecked());
        // Computed with the same library calls on the same picture, so equality shows that the
        // dialog feeds them the right input. The bounds below check the value itself.
        const int otsu =
            picture::otsuThreshold(picture::prepareGrey(greys, lcdSize, picture::Fit::Inside));
        EXPECT_EQ(spin->value(), otsu);
        EXPECT_EQ(slider->value(), otsu);
        // A pixel is black when its level is below the threshold. The threshold must therefore be
        // above 60 to blacken the dark half, but may equal 200, since 200 is not below 200.
        EXPECT_GT(otsu, 60);
        EXPECT_LE(otsu, 200);
        // Fit inside: the picture in the middle (x 60 .. 179), its dark half black.
        const QImage halves = shownOnLcd(d, lcdSize);
        // Stays two columns away from the edges at 60 and 120, where scaling may blend the levels:
        // columns 62 to 117 are 56, times 64 rows.
        EXPECT_EQ(blackIn(halves, 62, 118), 56 * 64);
        EXPECT_EQ(blackIn(halves, 0, 58) + blackIn(halves, 122, 240), 0);
        EXPECT_EQ(halves, resultOf(d));

        QTest::mouseClick(invert, Qt::LeftButton, Qt::NoModifier, WindowTest::clickPoint(invert));
        // The inversion covers the whole LCD, so the white border around the picture turns black
        // too.
        EXPECT_EQ(shownOnLcd(d, lcdSize), inverted(halves));
        invert->setChecked(false);
        EXPECT_EQ(shownOnLcd(d, lcdSize), halves);

        // Typing a threshold unticks Auto: below 60 nothing is black.
        spin->selectAll();
        // Replaces the selected number key by key, as a person does.
        QTest::keyClicks(spin, "50");
        EXPECT_EQ(spin->value(), 50);
        EXPECT_EQ(slider->value(), 50);
        EXPECT_FALSE(autoBox->isChecked());
        EXPECT_EQ(blackIn(shownOnLcd(d, lcdSize), 0, 240), 0);
        // The slider to its end (255): both greys black, the white border stays white.
        QTest::keyClick(slider, Qt::Key_End);
        EXPECT_EQ(spin->value(), 255);
        // Both 60 and 200 are below 255, while the white border at 255 is not.
        EXPECT_EQ(blackIn(shownOnLcd(d, lcdSize), 62, 178), 116 * 64);
        EXPECT_EQ(blackIn(shownOnLcd(d, lcdSize), 0, 58), 0);
        // A threshold kept through a fit change; Auto again chooses Otsu's.
        fit->setCurrentIndex(2); // Stretch: the picture over the whole LCD
        EXPECT_EQ(spin->value(), 255);
        // Stretching leaves no border, so at 255 the whole LCD goes black.
        EXPECT_EQ(blackIn(shownOnLcd(d, lcdSize), 0, 240), 240 * 64);
        QTest::mouseClick(autoBox, Qt::LeftButton, Qt::NoModifier, WindowTest::clickPoint(autoBox));
        EXPECT_GT(spin->value(), 60);
        EXPECT_LE(spin->value(), 200);
        const QImage stretched = shownOnLcd(d, lcdSize);
        // The dark half now reaches column 119. Four columns are left out at the middle because
        // doubling the width also widens the blended edge.
        EXPECT_EQ(blackIn(stretched, 0, 116), 116 * 64);
        EXPECT_EQ(blackIn(stretched, 124, 240), 0);

        // The other fits, with Auto kept.
        struct FitCase
        {
            int index;
            const char *caption;
            int blackFrom, blackTo; // the black columns
        };
        // Filling scales by the larger of 240 / 120 = 2 and 64 / 64 = 1, so the dark 60 columns
        // become 120. At original size the picture starts at column 0 and the dark part stays 60
        // wide.
        const FitCase fits[] = {
            {1, "Fill and crop", 0, 120}, // 240 x 128, the middle rows kept
            {3, "Original size", 0, 60},  // top-left, one to one
            {0, "Fit inside", 60, 120},
        };
        for (const FitCase &f : fits) {
            fit->setCurrentIndex(f.index);
            EXPECT_EQ(fit->currentText(), QString::fromLatin1(f.caption));
            EXPECT_TRUE(autoBox->isChecked());
            const QImage shown = shownOnLcd(d, lcdSize);
            // For "Fit inside" this counts columns 62 to 117, (120 - 60 - 4) * 64 = 3584 pixels,
            // again leaving out the edges.
            EXPECT_EQ(blackIn(shown, f.blackFrom + 2, f.blackTo - 2),
                      (f.blackTo - f.blackFrom - 4) * 64)
                << f.caption;
            // The total equals the count inside the range, so no black lies outside it.
            EXPECT_EQ(blackIn(shown, 0, 240), blackIn(shown, f.blackFrom, f.blackTo)) << f.caption;
        }

        // Dithering the dark grey leaves white dots in it; the light half gets black dots.
        dither->setCurrentIndex(1);
        EXPECT_EQ(dither->currentText(), QStringLiteral("Floyd-Steinberg"));
        const QImage dithered = shownOnLcd(d, lcdSize);
        EXPECT_GT(blackIn(dithered, 60, 120), 0);
        EXPECT_LT(blackIn(dithered, 60, 120), 60 * 64);
        EXPECT_GT(blackIn(dithered, 120, 180), 0);
        const QStringList dithers = {"None", "Floyd-Steinberg", "Atkinson", "Ordered 4x4",
                                     "Ordered 8x8"};
        // The tests pick dithers by index, so the order of this list matters as much as the names.
        for (int i = 0; i < dithers.size(); ++i)
            EXPECT_EQ(dither->itemText(i), dithers[i]);
        dither->setCurrentIndex(4);
        EXPECT_NE(shownOnLcd(d, lcdSize), dithered);
        // Kept before OK: the canvas must get exactly what the preview showed last.
        last = shownOnLcd(d, lcdSize);
        pressOk(d);
    });
    ASSERT_EQ(host.dialogTitles.size(), 1);
    EXPECT_EQ(window->lcdCanvas().image(), last);
}

// An off-centre block shows where each turn and flip puts it. After that come the rules for Auto
// and tone with a dither, and a second import shows the dialog starting with the earlier choices.
TEST_F(ImportWindowTest, RotateFlipAndToneReachThePreview)
{
    // A black block in the top-left corner of a light grey 40 x 20 picture, at its own
    // size: Otsu's threshold lies half-way between, far from 128.
    QImage corner(40, 20, QImage::Format_RGB32);
    corner.fill(qRgb(180, 180, 180));
    QPainter(&corner).fillRect(0, 0, 10, 5, Qt::black);
    const QString path = saved(QStringLiteral("corner.png"), png(corner));
    const QSize lcdSize = lcd();
    importFile(path, [&](QDialog &d) {
        struct Named
        {
            const char *control;
            const char *accessible;
            const char *caption;
        };
        const Named names[] = {{"cboRotate", "Rotate", "lblRotate"},
                               {"cboFlip", "Flip", "lblFlip"},
                               {"cboTone", "Tone", "lblTone"}};
        for (const Named &n : names) {
            EXPECT_EQ(in<QWidget>(d, n.control)->accessibleName(),
                      QString::fromLatin1(n.accessible));
            // The buddy ties the caption to its control, so the caption's shortcut and screen
            // readers lead to the right box.
            EXPECT_EQ(in<QLabel>(d, n.caption)->buddy(), in<QWidget>(d, n.control));
        }
        EXPECT_EQ(in<QWidget>(d, "picImportOriginal")->accessibleName(),
                  QStringLiteral("Original picture"));
        EXPECT_FALSE(in<QLabel>(d, "picImportOriginal")->pixmap().isNull());
        auto *fit = in<QComboBox>(d, "cboFit");
        auto *rotate = in<QComboBox>(d, "cboRotate");
        auto *flip = in<QComboBox>(d, "cboFlip");
        auto *tone = in<QComboBox>(d, "cboTone");
        auto *dither = in<QComboBox>(d, "cboDither");
        auto *spin = in<QSpinBox>(d, "spnThreshold");
        auto *autoBox = in<QCheckBox>(d, "chkAuto");
        const auto items = [](const QComboBox *box) {
            QStringList texts;
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
            return texts;
        };
        EXPECT_EQ(items(rotate), (QStringList{"0°", "90°", "180°", "270°"}));
        EXPECT_EQ(items(flip), (QStringList{"None", "Horizontal", "Vertical"}));
        EXPECT_EQ(items(tone), (QStringList{"Light (linear)", "Screen values (lighter)"}));
        EXPECT_EQ(tone->currentText(), QStringLiteral("Light (linear)"));

        fit->setCurrentIndex(3); // "Original size": one to one from the top-left
        struct Turn
        {
            int rotation;
            int flip;
            QRect block;
        };
        // Turned 90° clockwise the 40 x 20 picture is 20 x 40 and the block lands at x = 20 - 5 =
        // 15. The last case fixes the order: turning first and then flipping brings it to x = 0, y
        // = 0, whereas flipping first would put it at x = 15, y = 30.
        const Turn turns[] = {
            {0, 0, {0, 0, 10, 5}},  {1, 0, {15, 0, 5, 10}}, {2, 0, {30, 15, 10, 5}},
            {3, 0, {0, 30, 5, 10}}, {0, 1, {30, 0, 10, 5}}, {0, 2, {0, 15, 10, 5}},
            {1, 1, {0, 0, 5, 10}},
        };
        for (const Turn &t : turns) {
            rotate->setCurrentIndex(t.rotation);
            flip->setCurrentIndex(t.flip);
            const QImage shown = shownOnLcd(d, lcdSize);
            int black = 0;
            QRect box;
            for (int y = 0; y < lcdSize.height(); ++y)
                for (int x = 0; x < lcdSize.width(); ++x)
                    if (shown.pixel(x, y) == kBlack) {
                        ++black;
                        // Grows the bounding box pixel by pixel; a null QRect joined with another
                        // gives the other.
                        box |= QRect(x, y, 1, 1);
                    }
            EXPECT_EQ(box, t.block)
                << rotate->currentText().toStdString() << " " << flip->currentText().toStdString();
            // Box and count together prove a solid block: as many black pixels as the box has room
            // for.
            EXPECT_EQ(black, t.block.width() * t.block.height());
        }

        // Auto with a dither keeps the tones: 128, and Auto stays ticked. The tone is for
        // Floyd-Steinberg and the ordered dithers only.
        ASSERT_TRUE(autoBox->isChecked());
        // Read while the dither is "None", to be compared again once the dither is switched back.
        // The check that it differs from 128 makes the change visible.
        const int otsu = spin->value();
        EXPECT_NE(otsu, 128);
        EXPECT_FALSE(tone->isEnabled());
        dither->setCurrentIndex(1);
        EXPECT_EQ(spin->value(), 128);
        EXPECT_TRUE(autoBox->isChecked());
        EXPECT_TRUE(tone->isEnabled());
        dither->setCurrentIndex(2);
        EXPECT_FALSE(tone->isEnabled());
        dither->setCurrentIndex(0);
        EXPECT_EQ(spin->value(), otsu);
        // Accepting leaves "Original size", 90° and a horizontal flip as the last choices, which
        // the next import starts from.
        pressOk(d);
    });

    // The tone on a flat mid grey: screen values are lighter.
    QImage grey(lcdSize, QImage::Format_RGB32);
    // As large as the LCD, so "Fit inside" leaves no border and the share of black can be taken
    // over the whole display.
    grey.fill(qRgb(128, 128, 128));
    importFile(saved(QStringLiteral("grey.png"), png(grey)), [&](QDialog &d) {
        // The dialog starts with the last import's choices: the whole picture, upright.
        EXPECT_EQ(in<QComboBox>(d, "cboFit")->currentIndex(), 3);
        EXPECT_EQ(in<QComboBox>(d, "cboRotate")->currentIndex(), 1);
        // The remembered choices are put back first, or the turned picture would not fill the LCD.
        in<QComboBox>(d, "cboFit")->setCurrentIndex(0);
        in<QComboBox>(d, "cboRotate")->setCurrentIndex(0);
        in<QComboBox>(d, "cboFlip")->setCurrentIndex(0);
        // The tone box works with this dither; with "None" it would be disabled and both counts
        // alike.
        in<QComboBox>(d, "cboDither")->setCurrentIndex(1);
        const int light = blackIn(shownOnLcd(d, lcdSize), 0, lcdSize.width());
        in<QComboBox>(d, "cboTone")->setCurrentIndex(1);
        const int screen = blackIn(shownOnLcd(d, lcdSize), 0, lcdSize.width());
        const int all = lcdSize.width() * lcdSize.height();
        EXPECT_NEAR(double(light) / all, 0.78, 0.03); // level 128 is 22 % of the light
        // Taken as a screen value, 128 of 255 is about half, so about half of the pixels turn
        // black.
        EXPECT_NEAR(double(screen) / all, 0.5, 0.03);
        pressOk(d);
    });
}

// Counts black columns as a measure of where the crop stands: the crop's left edge is at 160 minus
// the count as long as some black shows.
TEST_F(ImportWindowTest, FillAndCropMovesWithTheMouseAndTheArrowKeys)
{
    // 480 x 64 with its left third black, on the 240 x 64 LCD: filled at scale one, with
    // 240 columns to spare; in the middle the black reaches column 40.
    const QSize lcdSize = lcd();
    // The column numbers below hold for this size alone, so the test stops if the default differs.
    ASSERT_EQ(lcdSize, QSize(240, 64));
    QImage wide(480, 64, QImage::Format_RGB32);
    wide.fill(kWhite);
    QPainter(&wide).fillRect(0, 0, 160, 64, Qt::black);
    const QString path = saved(QStringLiteral("wide.png"), png(wide));
    importFile(path, [&](QDialog &d) {
        auto *preview = in<QLabel>(d, "picImportPreview");
        auto *hint = in<QLabel>(d, "lblImportCropHint");
        auto *fit = in<QComboBox>(d, "cboFit");
        // The picture has one upright edge, so black comes in whole columns and dividing by the 64
        // rows gives their number.
        const auto blackColumns = [&] { return blackIn(shownOnLcd(d, lcdSize), 0, 240) / 64; };
        EXPECT_TRUE(hint->isHidden());
        EXPECT_EQ(preview->focusPolicy(), Qt::NoFocus);
        fit->setCurrentIndex(1);
        EXPECT_FALSE(hint->isHidden());
        EXPECT_EQ(blackColumns(), 40);
        // The picture has 480 - 240 = 240 columns to spare and the crop starts in the middle, at
        // 120. Left moves it to 119, showing 160 - 119 = 41 black columns; with Shift a step is
        // eight columns.
        QTest::keyClick(preview, Qt::Key_Left);
        EXPECT_EQ(blackColumns(), 41);
        QTest::keyClick(preview, Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(blackColumns(), 49);
        QTest::keyClick(preview, Qt::Key_Right);
        EXPECT_EQ(blackColumns(), 48);
        QTest::keyClick(preview, Qt::Key_Up); // no room to spare down the picture
        EXPECT_EQ(blackColumns(), 48);

        // The picture follows the pointer: dragged 20 LCD pixels right, 20 more of the
        // black show; dragged far left, the crop stops at the picture's right edge.
        const int zoom = preview->pixmap().width() / 240;
        const QPoint start(preview->width() / 2, preview->height() / 2);
        QTest::mousePress(preview, Qt::LeftButton, Qt::NoModifier, start);
        // Built by hand so that the move carries the left button as held down. The distance is in
        // preview pixels, hence 20 * zoom for 20 LCD columns: 48 + 20 = 68.
        QMouseEvent drag(QEvent::MouseMove, QPointF(start + QPoint(20 * zoom, 0)),
                         preview->mapToGlobal(QPointF(start + QPoint(20 * zoom, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(preview, &drag);
        QTest::mouseRelease(preview, Qt::LeftButton, Qt::NoModifier, start + QPoint(20 * zoom, 0));
        EXPECT_EQ(blackColumns(), 68);
        // 40 steps of eight are 320 columns, more than the 148 left, so the crop has to stop at
        // 240.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(preview, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(blackColumns(), 0);

        fit->setCurrentIndex(0);
        EXPECT_TRUE(hint->isHidden());
        fit->setCurrentIndex(1);
        EXPECT_EQ(blackColumns(), 0); // the crop is kept
        // Moves the crop from 240 to 232, still beyond the black that ends at 160.
        QTest::keyClick(preview, Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(blackColumns(), 0);
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(preview, Qt::Key_Left, Qt::ShiftModifier);
        // Another 320 columns bring the crop to the left edge with the whole black third in view.
        // Steps pressed beyond the right edge must not be stored up: the crop would then have
        // reached 412 and come back to just 84, showing 76 columns.
        EXPECT_EQ(blackColumns(), 160);
        pressOk(d);
    });
    EXPECT_EQ(blackIn(window->lcdCanvas().image(), 0, 240), 160 * 64);
}

// Imports an animation and then a still picture, and reads the line of text about the original for
// both.
TEST_F(ImportWindowTest, AnAnimatedGifGivesItsFirstFrameAndSaysSo)
{
    // The first frame differs from the second and from the last, so the all-black LCD below can
    // tell which frame was taken.
    const QString path =
        saved(QStringLiteral("blink.gif"), animatedGif({true, false, true, false, false}));
    importFile(path, [&](QDialog &d) {
        in<QComboBox>(d, "cboFit")->setCurrentIndex(2); // Stretch: the one pixel everywhere
        EXPECT_EQ(blackIn(shownOnLcd(d, lcd()), 0, lcd().width()), lcd().width() * lcd().height());
        const QString said = in<QLabel>(d, "lblImportOriginal")->text();
        EXPECT_TRUE(said.contains(QLatin1String("5 frames"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("the first is imported"))) << said.toStdString();
        pressOk(d);
    });
    // A still picture says nothing of frames.
    importFile(saved(QStringLiteral("still.gif"), animatedGif({false})), [&](QDialog &d) {
        // Looks for the singular, which also catches "frames".
        EXPECT_FALSE(in<QLabel>(d, "lblImportOriginal")->text().contains(QLatin1String("frame")));
        pressOk(d);
    });
}

// The dialog keeps each fit's grey picture: for a picture not known to decode alike for
// every placement, only a fit not seen before decodes again, off the window's thread. A
// fit whose decoding fails shows why and cannot be taken.
TEST(ImportDialogTest, DecodesOncePerFitAndShowsAFailedFit)
{
    std::atomic<int> decodes{0};
    const QImage photo = photoLike({200, 100});
    ImportPicture source({128, 64}, [&](QSize, const picture::Placement &placement) {
        ++decodes;
        if (placement.fit == picture::Fit::Original)
            return picture::DecodedPicture{
                {}, common::Status::failure(QStringLiteral("the file has gone"))};
        return picture::checkPicture(photo);
    });
    PictureJobs jobs;
    ImportDialog dialog(source, jobs);
    const auto settled = [&dialog] { return runUntil([&dialog] { return !dialog.isBusy(); }); };
    ASSERT_TRUE(settled());
    EXPECT_EQ(decodes, 1);
    auto *ok = in<QDialogButtonBox>(dialog, "importButtons")->button(QDialogButtonBox::Ok);
    auto *status = in<QLabel>(dialog, "lblImportStatus");
    in<QSpinBox>(dialog, "spnThreshold")->setValue(90);
    in<QComboBox>(dialog, "cboDither")->setCurrentIndex(2);
    in<QCheckBox>(dialog, "chkImportInvert")->setChecked(true);
    in<QCheckBox>(dialog, "chkAuto")->setChecked(true);
    EXPECT_FALSE(dialog.isBusy());
    EXPECT_EQ(decodes, 1);
    auto *fit = in<QComboBox>(dialog, "cboFit");
    fit->setCurrentIndex(2);
    EXPECT_FALSE(ok->isEnabled()); // until the fit is made
    ASSERT_TRUE(settled());
    EXPECT_EQ(decodes, 2);
    fit->setCurrentIndex(0);
    fit->setCurrentIndex(2);
    EXPECT_FALSE(dialog.isBusy());
    EXPECT_EQ(decodes, 2);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(status->isHidden());

    fit->setCurrentIndex(3);
    ASSERT_TRUE(settled());
    EXPECT_EQ(decodes, 3);
    EXPECT_TRUE(dialog.result().isNull());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), QStringLiteral("Error: the file has gone"));
    fit->setCurrentIndex(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(decodes, 4);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(status->isHidden());
    EXPECT_EQ(dialog.result().size(), QSize(128, 64));
}

// While a send holds the line the canvas frame is disabled: no drop or paste reaches it.
TEST_F(ImportWindowTest, ADisabledCanvasTakesNoDropOrPaste)
{
    find("Frame6")->setEnabled(false); // as the line lock leaves it
    host.clipboardPicture = blocks(lcd());
    // Queued so that a dialog opened by mistake would be accepted and change the canvas, instead
    // of being cancelled unnoticed.
    host.dialogScripts.enqueue(pressOk);
    pasteOnCanvas();
    QMimeData mime;
    mime.setImageData(blocks(lcd()));
    EXPECT_FALSE(dropOnCanvas(mime));
    // A drop may open its dialog later from the event loop, so pending events get their turn
    // before the lists are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.dialogTitles.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(blackIn(window->lcdCanvas().image(), 0, 240), 0);
}

// Brightness, Contrast and Gamma: captions and tips, the preview at once, the picture the
// library (and so tavrel-convert) makes of the same settings pixel for pixel, and the
// choices kept for the next import.
TEST_F(ImportWindowTest, BrightnessContrastAndGammaReachThePreview)
{
    const QSize lcdSize = lcd();
    QImage ramp(lcdSize, QImage::Format_RGB32);
    for (int y = 0; y < lcdSize.height(); ++y)
        for (int x = 0; x < lcdSize.width(); ++x) {
            const int level = x * 255 / (lcdSize.width() - 1);
            ramp.setPixel(x, y, qRgb(level, level, level));
        }
    const QString path = saved(QStringLiteral("ramp.png"), png(ramp));
    picture::ImportOptions options;
    options.fit = picture::Fit::Original;
    options.autoThreshold = true;
    options.oneBit.dither = picture::Dither::FloydSteinberg;
    options.oneBit.light = {30, -20, 1.6};
    const QImage expected = picture::importPicture(path, lcdSize, options).image;
    ASSERT_FALSE(expected.isNull());
    importFile(path, [&](QDialog &d) {
        const struct
        {
            const char *control;
            const char *accessible;
            const char *caption;
            const char *captionText;
        } names[] = {{"spnBrightness", "Brightness", "lblBrightness", "&Brightness"},
                     {"spnContrast", "Contrast", "lblContrast", "Co&ntrast"},
                     {"spnGamma", "Gamma", "lblGamma", "&Gamma"}};
        for (const auto &n : names) {
            QWidget *control = in<QWidget>(d, n.control);
            EXPECT_EQ(control->accessibleName(), QString::fromLatin1(n.accessible));
            EXPECT_EQ(in<QLabel>(d, n.caption)->buddy(), control);
            EXPECT_EQ(in<QLabel>(d, n.caption)->text(), QString::fromLatin1(n.captionText));
            EXPECT_FALSE(control->toolTip().isEmpty()) << n.control;
            EXPECT_EQ(control->accessibleDescription(), control->toolTip()) << n.control;
        }
        auto *brightness = in<QSpinBox>(d, "spnBrightness");
        auto *contrast = in<QSpinBox>(d, "spnContrast");
        auto *gamma = in<QDoubleSpinBox>(d, "spnGamma");
        EXPECT_EQ(brightness->minimum(), -100);
        EXPECT_EQ(brightness->maximum(), 100);
        EXPECT_EQ(contrast->minimum(), -100);
        EXPECT_EQ(contrast->maximum(), 100);
        EXPECT_DOUBLE_EQ(gamma->minimum(), 0.1);
        EXPECT_DOUBLE_EQ(gamma->maximum(), 10.0);
        EXPECT_EQ(brightness->value(), 0);
        EXPECT_DOUBLE_EQ(gamma->value(), 1.0);
        in<QComboBox>(d, "cboFit")->setCurrentIndex(3);
        in<QComboBox>(d, "cboDither")->setCurrentIndex(1);
        const int neutral = blackIn(shownOnLcd(d, lcdSize), 0, lcdSize.width());
        brightness->setValue(30);
        const int brighter = blackIn(shownOnLcd(d, lcdSize), 0, lcdSize.width());
        EXPECT_LT(brighter, neutral * 3 / 4);
        contrast->setValue(-20);
        gamma->setValue(1.6);
        EXPECT_EQ(shownOnLcd(d, lcdSize), expected);
        pressOk(d);
    });
    EXPECT_EQ(window->lcdCanvas().image().convertToFormat(QImage::Format_RGB32), expected);
    importFile(path, [&](QDialog &d) {
        EXPECT_EQ(in<QSpinBox>(d, "spnBrightness")->value(), 30);
        EXPECT_EQ(in<QSpinBox>(d, "spnContrast")->value(), -20);
        EXPECT_DOUBLE_EQ(in<QDoubleSpinBox>(d, "spnGamma")->value(), 1.6);
        EXPECT_EQ(shownOnLcd(d, lcdSize), expected);
        pressOk(d);
    });
}

// A size of "Other" takes the import fitted to it: a picture of that size comes through
// "Fit inside" as it is, a wider one is stretched to it, and the size stays fixed.
TEST_F(ImportWindowTest, ImportFitsToAnySizeOfOther)
{
    const QSize sizes[] = {{84, 48}, {1, 1}, {100, 30}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        click("Command5"); // Clear frees the size
        find<QSpinBox>("spnLcdWidth")->setValue(size.width());
        find<QSpinBox>("spnLcdHeight")->setValue(size.height());
        click("optgrf_other");
        ASSERT_EQ(lcd(), size);

        const QImage drawing = blocks(size);
        QImage shown;
        importFile(saved(QStringLiteral("exact.png"), png(drawing)), [&](QDialog &d) {
            shown = shownOnLcd(d, size);
            pressOk(d);
        });
        EXPECT_EQ(shown, drawing);
        EXPECT_EQ(window->lcdCanvas().image().convertToFormat(QImage::Format_RGB32), drawing);
        EXPECT_EQ(lcd(), size);
        EXPECT_TRUE(find<QRadioButton>("optgrf_other")->isChecked());
        EXPECT_FALSE(find("optgrf_other")->isEnabled());
        EXPECT_FALSE(find("spnLcdWidth")->isEnabled());

        // Twice as wide, black on its left half: stretched, the LCD's left half is black
        // and its right half white (the middle column of an odd width is either).
        click("Command5");
        const QString wide = saved(QStringLiteral("wide.png"),
                                   png(twoGreys({size.width() * 2, size.height()}, 0, 255)));
        importFile(wide, [](QDialog &d) {
            in<QComboBox>(d, "cboFit")->setCurrentIndex(2); // Stretch
            pressOk(d);
        });
        const QImage stretched = window->lcdCanvas().image();
        ASSERT_EQ(stretched.size(), size);
        const int half = size.width() / 2;
        EXPECT_EQ(blackIn(stretched, 0, half), half * size.height());
        EXPECT_EQ(blackIn(stretched, size.width() - half, size.width()), 0);
        click("Command9"); // Convert, horizontal: whole bytes a row
        EXPECT_FALSE(text3().isEmpty());
    }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'\n').toStdString();
}

namespace {

// The decoder children of this process now running (or not yet reaped).
QList<int> decoderChildren()
{
    QList<int> children;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QString text = QString::fromLatin1(stat.readAll());
        const qsizetype close = text.lastIndexOf(u')');
        const QStringList rest = text.mid(close + 2).split(u' ');
        if (text.contains(QLatin1String("(tavrel-decode)")) && rest.size() > 1 && rest[1] == self)
            children << entry.toInt();
    }
    return children;
}

} // namespace

// A picture that takes long to read: the window keeps answering, the pointer is busy, a
// box says what is read, and its Cancel stops the reading at once (the decoder's child
// is killed) and changes nothing; the next picture reads as ever.
TEST_F(ImportWindowTest, ASlowPictureReadsWhileTheWindowAnswersAndCancelStopsIt)
{
    dot(QPointF(9.5, 9.5));
    const QImage before = window->lcdCanvas().image();
    const Workspace wsBefore = ws();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    host.openAnswers.enqueue({saved(QStringLiteral("dashes.svg"), slowSvg()), 0});
    host.dialogScripts.enqueue(pressOk);
    auto *importButton = find<QPushButton>("cmdimport");
    QTest::mouseClick(importButton, Qt::LeftButton, Qt::NoModifier, clickPoint(importButton));
    ASSERT_TRUE(readingPicture());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);

    auto *box = window->findChild<QDialog *>(QStringLiteral("frmImportReading"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([box] { return box->isVisible(); })) << "the box never showed";
    EXPECT_GT(ticks, 5); // the event loop ran all the while
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Import Picture"));
    EXPECT_EQ(in<QLabel>(*box, "lblImportReading")->text(),
              QStringLiteral("Reading dashes.svg..."));
    auto *cancel = in<QPushButton>(*box, "cmdImportCancel");
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(cancel->accessibleName(), QStringLiteral("Cancel import"));
    EXPECT_FALSE(cancel->toolTip().isEmpty());
    EXPECT_EQ(cancel->accessibleDescription(), cancel->toolTip());
    const QList<int> children = decoderChildren();
    ASSERT_EQ(children.size(), 1) << "the picture is read in one child";

    QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, clickPoint(cancel));
    EXPECT_FALSE(readingPicture());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(box->isVisible());
    // Killed at once, long before its deadline of 2 seconds would have ended it.
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    ASSERT_TRUE(waitFor([&] { return !decoderChildren().contains(children[0]); }, 1000))
        << "the child lived on after Cancel";
    waitFor([] { return false; }, 100); // anything still to come has its chance
    EXPECT_TRUE(host.dialogTitles.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(window->lcdCanvas().image(), before);
    EXPECT_EQ(ws().pixelRows, wsBefore.pixelRows);
    EXPECT_TRUE(sizeOptionsEnabled());

    host.dialogScripts.clear();
    const QImage drawing = blocks(lcd());
    importFile(saved(QStringLiteral("next.png"), png(drawing)), pressOk);
    EXPECT_EQ(host.dialogTitles, QStringList({"Import Picture"}));
    EXPECT_EQ(window->lcdCanvas().image(), drawing);
}

// A picture is decoded once: fit, turn, flip, light, threshold, dither, tone and invert
// change only what is made of it, off the window's thread where that takes a while (a
// large picture's fit). Only a JPEG decodes again, near the size a new fit needs (not for
// a flip or a half turn). What the dialog gives is what the command line gives.
TEST_F(ImportWindowTest, AChoiceChangeDoesNotDecodeThePictureAgain)
{
    struct Case
    {
        const char *name;
        QSize size;
        const char *format;
        int decodesAfterFits; // fits Inside, Fill, Stretch, then a quarter turn
    };
    const Case cases[] = {
        {"small.png", {300, 170}, "png", 1},
        {"large.png", {1300, 900}, "png", 1},
        {"photo.jpg", {900, 600}, "jpeg", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.settings().clear(); // the dialog starts on "Fit inside", not the last choices
        const QString path = saved(QLatin1String(c.name), encoded(photoLike(c.size), c.format));
        const qint64 start = picture::childDecodeCount();
        QImage accepted;
        picture::ImportOptions options;
        importFile(path, [&](QDialog &d) {
            auto &dialog = static_cast<ImportDialog &>(d);
            const auto settled = [&dialog] {
                return runUntil([&dialog] { return !dialog.isBusy(); });
            };
            const auto choose = [&](const char *box, int index) {
                in<QComboBox>(d, box)->setCurrentIndex(index);
                ASSERT_TRUE(settled());
            };
            EXPECT_EQ(picture::childDecodeCount() - start, 1);
            choose("cboFit", 1);
            if (qint64(c.size.width()) * c.size.height() > 1'000'000) {
                // A large picture's new fit was made off the window's thread.
                in<QComboBox>(d, "cboFit")->setCurrentIndex(2);
                EXPECT_TRUE(dialog.isBusy());
                EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
                auto *status = in<QLabel>(d, "lblImportStatus");
                EXPECT_FALSE(status->isHidden());
                EXPECT_EQ(status->text(), QStringLiteral("Making the picture for this choice..."));
                EXPECT_FALSE(in<QDialogButtonBox>(d, "importButtons")
                                 ->button(QDialogButtonBox::Ok)
                                 ->isEnabled());
                ASSERT_TRUE(settled());
                EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
                EXPECT_TRUE(status->isHidden());
            }
            choose("cboFit", 2);
            choose("cboRotate", 1);
            EXPECT_EQ(picture::childDecodeCount() - start, c.decodesAfterFits);
            choose("cboRotate", 3);
            choose("cboFlip", 1);
            choose("cboDither", 1);
            choose("cboTone", 1);
            in<QSpinBox>(d, "spnBrightness")->setValue(20);
            in<QSpinBox>(d, "spnContrast")->setValue(-10);
            in<QDoubleSpinBox>(d, "spnGamma")->setValue(1.4);
            in<QSpinBox>(d, "spnThreshold")->setValue(100);
            in<QCheckBox>(d, "chkImportInvert")->setChecked(true);
            ASSERT_TRUE(settled());
            EXPECT_EQ(picture::childDecodeCount() - start, c.decodesAfterFits);
            pressOk(d);
            accepted = resultOf(d);
        });
        options.fit = picture::Fit::Stretch;
        options.orientation = {picture::Rotation::By270, picture::Flip::Horizontal};
        options.oneBit.dither = picture::Dither::FloydSteinberg;
        options.oneBit.tone = picture::Tone::Screen;
        options.oneBit.light = {20, -10, 1.4};
        options.oneBit.threshold = 100;
        options.oneBit.invert = true;
        const picture::ImportResult cli = picture::importPicture(path, lcd(), options);
        ASSERT_TRUE(cli.status.ok()) << cli.status.error().toStdString();
        EXPECT_EQ(accepted, cli.image);
        EXPECT_EQ(window->lcdCanvas().image(), cli.image);
    }
}

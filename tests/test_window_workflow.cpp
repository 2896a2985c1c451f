// The first steps of a user in the window: what is drawn is what Convert turns into bytes
// in either byte matrix, and a choice made once stays made.
#include "app/panels/formatfields.h"
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "convert/bytedecode.h"
#include "encodedpictures.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {
const QString kFromCanvas = QStringLiteral("Horizontal bytes from the canvas");
const QString kFromFile = QStringLiteral("Horizontal bytes from the file loaded last");

class WorkflowWindowTest : public WindowTest
{
protected:
    QString text3() { return find<TextBox>("Text3")->text(); }
    QString source() { return find<QLabel>("statusSource")->text(); }
    QString path(const QString &name) { return QDir(dir.path()).filePath(name); }
    void stroke(QPointF from, QPointF to)
    {
        press(from);
        move(to);
        release(to);
    }
    // The picture Convert's text in the output window stands for, read back as the LCD
    // takes it.
    QImage decoded(bool horizontal, bool oneIsBlack = true)
    {
        convert::DecodeSettings s;
        s.width = ws().lcdWidth;
        s.height = ws().lcdHeight;
        s.horizontal = horizontal;
        s.oneIsBlack = oneIsBlack;
        s.form = find<FormatFields>("FormatFields")->sourceForm();
        const convert::DecodedBytes d = convert::decodeBytes(text3(), s);
        EXPECT_TRUE(d.ok()) << d.error.message.toStdString();
        return d.picture;
    }
    // The cells of pixelRows that horizontal bytes read, row by row.
    QString rowsText()
    {
        QString text;
        const Workspace w = ws();
        for (int r = 0; r < w.lcdHeight; ++r)
            for (int c = 0; c < w.lcdWidth / 8; ++c)
                text += w.pixelRows[r][c];
        return text;
    }
    QTemporaryDir dir;
};
} // namespace

// The start-up byte matrix is horizontal: a drawing in the C array preset gives bytes
// with digits, and both matrices give the picture drawn.
TEST_F(WorkflowWindowTest, ADrawingConvertsToThePictureDrawnInBothMatrices)
{
    find<QComboBox>("cboPreset")->setCurrentIndex(1); // C array
    stroke(QPointF(3.5, 2.5), QPointF(200.5, 60.5));
    find<QLineEdit>("pictxt")->setText(QStringLiteral("Hi"));
    click("cmdtext");
    const QImage drawn = window->lcdCanvas().image();

    click("Command9");
    EXPECT_EQ(source(), kFromCanvas);
    EXPECT_FALSE(text3().contains(QLatin1String("0x,"))) << text3().left(80).toStdString();
    EXPECT_TRUE(encoded::samePicture(decoded(true), drawn));

    click("Option2_0");
    click("Command9");
    EXPECT_EQ(source(), QStringLiteral("Vertical bytes from the canvas"));
    EXPECT_TRUE(encoded::samePicture(decoded(false), drawn));
}

// Convert from the canvas gives the very text a Save of the canvas and a Load of that file
// give, with "Load inverted" ticked and unticked, after a load and a stroke on it too.
TEST_F(WorkflowWindowTest, TheCanvasConvertsAsASaveAndALoadOfItWould)
{
    BmpBuilder stripes;
    stripes.width = 240;
    stripes.height = 64;
    stripes.bit = [](int x, int y) { return ((x + y) / 5) % 2 == 1; };
    const QString loaded =
        writeTestFile(dir.path(), QStringLiteral("stripes.bmp"), stripes.build());
    for (const bool inverted : {true, false}) {
        SCOPED_TRACE(inverted ? "Load inverted" : "not inverted");
        click("Command5"); // Clear frees "Load inverted"
        find<QCheckBox>("chkinvert")->setChecked(inverted);
        load(loaded);
        stroke(QPointF(10.5, 1.5), QPointF(10.5, 40.5));
        ASSERT_TRUE(window->lcdCanvas().isBlack(10, 30));
        click("Command9");
        EXPECT_EQ(source(), kFromCanvas);
        const QString fromCanvas = text3();
        EXPECT_TRUE(encoded::samePicture(decoded(true, inverted), window->lcdCanvas().image()));

        const QString saved = path(inverted ? "inverted.bmp" : "plain.bmp");
        saveCanvas(saved);
        load(saved);
        click("Command9");
        EXPECT_EQ(source(), kFromFile);
        EXPECT_EQ(text3(), fromCanvas);
    }
    // Undo of the stroke brings back the loaded file's picture, and its rows.
    load(loaded);
    const QString fileText = text3();
    dot(QPointF(100.5, 30.5));
    window->findChild<QAction *>(QStringLiteral("actUndo"))->trigger();
    click("Command9");
    EXPECT_EQ(source(), kFromFile);
    EXPECT_EQ(text3(), fileText);
}

// While the canvas shows the loaded file, the horizontal bytes are the file's rows as
// read, whatever its palette or where its rows start.
TEST_F(WorkflowWindowTest, AFileLeftAloneConvertsToItsRowsByteForByte)
{
    struct Case
    {
        const char *name;
        quint32 palette0, palette1;
        int dataOffset;
    };
    const Case cases[] = {
        {"black-white.bmp", 0x000000, 0xFFFFFF, 62},
        {"white-black.bmp", 0xFFFFFF, 0x000000, 62}, // the rows come out the other way round
        {"offset.bmp", 0x000000, 0xFFFFFF, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BmpBuilder b;
        b.width = 240;
        b.height = 64;
        b.palette0 = c.palette0;
        b.palette1 = c.palette1;
        b.dataOffset = c.dataOffset;
        b.bit = [](int x, int y) { return (x * 7 + y * 3) % 11 < 4; };
        click("Command5");
        load(writeTestFile(dir.path(), QLatin1String(c.name), b.build()));
        host.messages.clear(); // the warning of a white-first palette
        click("Command9");
        EXPECT_EQ(source(), kFromFile);
        EXPECT_EQ(text3(), rowsText());
        EXPECT_EQ(text3().size(), 64 * 30 * 2);
    }
}

// A click on the size that is chosen already changes nothing.
TEST_F(WorkflowWindowTest, TheChosenSizeStaysChosen)
{
    auto *panel = find<CanvasPanel>("Frame6");
    QSignalSpy changes(panel, &CanvasPanel::pictureChanged);
    auto *undo = window->findChild<QAction *>(QStringLiteral("actUndo"));
    for (const int index : {0, 2}) {
        SCOPED_TRACE(index);
        auto *option = find<QRadioButton>(("optgrf_" + QByteArray::number(index)).constData());
        chooseSize(index);
        const qsizetype changesBefore = changes.size();
        const bool undoBefore = undo->isEnabled();
        chooseSize(index);
        QTest::keyClick(option, Qt::Key_Space);
        EXPECT_TRUE(option->isChecked());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(option)->state().checked);
        EXPECT_EQ(ws().sizeIndex, index);
        EXPECT_EQ(changes.size(), changesBefore);
        EXPECT_EQ(undo->isEnabled(), undoBefore);
    }
    undo->trigger(); // the one step: 128x32 back to 240x64
    EXPECT_EQ(ws().sizeIndex, 0);
    EXPECT_FALSE(undo->isEnabled());
}

// The window at a size of "Other" and with the other bit order: the canvas in whole
// square pixels, undo, the text of tavrel-convert byte for byte, the LCD Preview, and
// the PIC's buttons greyed with the reason.
#include "app/panels/canvasview.h"
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "clirun.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {
// Builds a bitmap whose bits follow a pattern of period 7, so it never lines up with 8-pixel bytes
// and a reversed bit order shows up in the output. On row 0, x = 0 gives 0 and a clear bit, x = 1
// gives 5 and a set bit, and x = 3 gives 15 % 7 = 1 and a clear bit again. The last column is
// forced to clear bits: at width 84 it falls in the eleventh byte of a row, where 4 pixels are
// real and the rest is padding, so a lost partial byte would be noticed.
QByteArray patternBmp(int w, int h)
{
    BmpBuilder b;
    b.width = w;
    b.height = h;
    b.bit = [w](int x, int y) { return !(((x * 5 + y * 3) % 7) < 3 || x == w - 1); };
    return b.build();
}
} // namespace

class AnySizeWindowTest : public WindowTest
{
protected:
    // Fills in both numbers before choosing Other, so that a change from a listed size becomes a
    // single undo step. If Other were already chosen, a new value would take effect at once as a
    // step of its own.
    void chooseOther(int w, int h)
    {
        find<QSpinBox>("spnLcdWidth")->setValue(w);
        find<QSpinBox>("spnLcdHeight")->setValue(h);
        click("optgrf_other");
    }
    // Gives null when no action has that name, and the callers use the result unchecked, so the
    // name must match the object name in the window exactly.
    QAction *action(const char *name) const
    {
        return window->findChild<QAction *>(QLatin1String(name));
    }
    // The caption must match an entry exactly: findText returns -1 otherwise, which would leave
    // the combo box with no choice instead of failing here.
    void choosePreset(const char *caption)
    {
        auto *presets = find<QComboBox>("cboPreset");
        presets->setCurrentIndex(presets->findText(QLatin1String(caption)));
    }
    QTemporaryDir dir;
};

TEST_F(AnySizeWindowTest, OtherSizesGetTheCanvasInWholePixelsAndUndo)
{
    chooseOther(84, 48);
    EXPECT_EQ(ws().lcdWidth, 84);
    EXPECT_EQ(ws().lcdHeight, 48);
    // An index of -1 marks a size that is not in the list.
    EXPECT_EQ(ws().sizeIndex, -1);
    EXPECT_EQ(window->lcdCanvas().image().size(), QSize(84, 48));
    auto *view = find<CanvasView>("Picture1");
    // The zoom is read from the view, not fixed here, so the check holds for whatever whole factor
    // the window picked.
    const int k = view->pixelSize();
    EXPECT_EQ(view->size(), QSize(84 * k, 48 * k));
    // A new value in Width while Other is chosen is a size of its own, undone in turn.
    find<QSpinBox>("spnLcdWidth")->setValue(100);
    EXPECT_EQ(window->lcdCanvas().image().size(), QSize(100, 48));
    // The history is now 240x64, 84x48, 100x48. Two undos walk back to the listed size, and the
    // single redo further down must stop at 84, not 100.
    action("actUndo")->trigger();
    EXPECT_EQ(window->lcdCanvas().image().size(), QSize(84, 48));
    EXPECT_EQ(find<QSpinBox>("spnLcdWidth")->value(), 84);
    action("actUndo")->trigger();
    EXPECT_EQ(ws().lcdWidth, 240);
    EXPECT_TRUE(find<QRadioButton>("optgrf_0")->isChecked());
    action("actRedo")->trigger();
    EXPECT_TRUE(find<QRadioButton>("optgrf_other")->isChecked());
    EXPECT_EQ(ws().lcdWidth, 84);
}

// Other is one of the sizes: choosing it unticks the size chosen before, and a second
// click on it changes nothing.
TEST_F(AnySizeWindowTest, OtherIsTickedAloneAndStaysChosen)
{
    // Collects the names of the ticked size options, so a comparison with a one-name list proves
    // both that the right one is ticked and that no other is.
    const auto ticked = [this] {
        QStringList names;
        for (QRadioButton *option : window->findChildren<QRadioButton *>()) {
            if (option->objectName().startsWith(QLatin1String("optgrf_")) && option->isChecked())
                names << option->objectName();
        }
        return names;
    };
    auto *other = find<QRadioButton>("optgrf_other");
    chooseOther(84, 48);
    EXPECT_EQ(ticked(), QStringList{QStringLiteral("optgrf_other")});
    auto *panel = find<CanvasPanel>("Frame6");
    // The spy starts after the first choice, so its count covers just the repeated mouse click and
    // the Space key.
    QSignalSpy changes(panel, &CanvasPanel::pictureChanged);
    click("optgrf_other");
    QTest::keyClick(other, Qt::Key_Space);
    EXPECT_EQ(ticked(), QStringList{QStringLiteral("optgrf_other")});
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(other)->state().checked);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(ws().lcdWidth, 84);
    action("actUndo")->trigger(); // the one step: back to 240x64
    EXPECT_EQ(ticked(), QStringList{QStringLiteral("optgrf_0")});
    EXPECT_FALSE(action("actUndo")->isEnabled());
}

TEST_F(AnySizeWindowTest, ConvertGivesTheProgramsTextAndThePreviewReadsIt)
{
    const QString path = writeTestFile(dir.path(), QStringLiteral("panel.bmp"), patternBmp(84, 48));
    struct Case
    {
        const char *preset;
        bool vertical, swap;
        QStringList args;
    };
    // The arguments must ask the command line for the same settings as the preset and boxes do in
    // the window. The xbm preset implies swapped bits, so its row ticks the box but passes no
    // --swap-bits.
    const Case cases[] = {
        {"XBM", false, true, {"--preset", "xbm"}},
        {"Arduino", false, false, {"--preset", "arduino"}},
        {"C array", true, true, {"--preset", "c", "-m", "vertical", "--swap-bits"}},
        {"Plain hex", false, true, {"--preset", "hex", "--swap-bits"}},
    };
    chooseOther(84, 48);
    load(path);
    for (const Case &c : cases)
        for (const int perLine : {0, 16}) {
            SCOPED_TRACE(std::string(c.preset) + ", per line " + std::to_string(perLine));
            choosePreset(c.preset);
            // XBM and Arduino set their own layout; the others take the one chosen.
            if (c.vertical)
                click("Option2_0");
            // The box and the bytes per line are set after the preset, so the values of this case
            // are the ones in force when Command9 converts.
            find<QCheckBox>("chkSwapBits")->setChecked(c.swap);
            find<QSpinBox>("spnPerLine")->setValue(perLine);
            click("Command9");
            const CliRun r =
                runCli(QStringList{"-s", "84x48", "--per-line", QString::number(perLine)} + c.args +
                       QStringList{path});
            ASSERT_EQ(r.exitCode, 0) << r.describe();
            EXPECT_EQ(find<TextBox>("Text3")->text(), r.text());
            click("cmdpreview");
            EXPECT_EQ(find<QLabel>("lblPreviewStatus")->text(),
                      QStringLiteral("Matches the canvas"));
            // Undoes the vertical choice of the C array case; without this the Plain hex case
            // would run vertically while its arguments ask for no such mode.
            click("Option2_1");
        }
}

TEST_F(AnySizeWindowTest, ThePicsButtonsSayWhyTheyAreGreyed)
{
    auto *reformat = find<QPushButton>("Command15");
    auto *send = find<QPushButton>("Command16");
    click("Command9");
    // Shows that the button works at the starting size, so the greying below comes from the change
    // of size.
    EXPECT_TRUE(reformat->isEnabled());
    chooseOther(84, 48);
    click("Command9");
    EXPECT_FALSE(reformat->isEnabled());
    EXPECT_FALSE(send->isEnabled());
    for (QPushButton *b : {reformat, send})
        EXPECT_TRUE(b->toolTip().contains(QLatin1String("seven LCD sizes")))
            << b->text().toStdString();
    chooseSize(1);
    click("Command9");
    EXPECT_TRUE(reformat->isEnabled());
    // Ticking the box must grey the button at once, and unticking it must bring the button back,
    // both without another conversion.
    find<QCheckBox>("chkSwapBits")->setChecked(true);
    EXPECT_FALSE(reformat->isEnabled());
    EXPECT_TRUE(reformat->toolTip().contains(QLatin1String("Swap bits in each byte")));
    find<QCheckBox>("chkSwapBits")->setChecked(false);
    EXPECT_TRUE(reformat->isEnabled());
    // Reformatting comes first here: the send button is expected to be usable once Command15 has
    // run.
    click("Command15");
    EXPECT_TRUE(send->isEnabled());
}

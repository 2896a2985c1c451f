// The output format's presets and bytes per line as a user meets them: a preset fills
// the four texts and an edit makes them the user's own again, the C array takes the
// name of the picture's file, a text in lines is kept from the PIC but read by the
// preview, and the output window is one for source text.
#include "app/preview/previewwindow.h"
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {
class PresetWindowTest : public WindowTest
{
protected:
    QComboBox *presets() { return find<QComboBox>("cboPreset"); }
    void choosePreset(const char *caption)
    {
        const int item = presets()->findText(QLatin1String(caption));
        ASSERT_GE(item, 0) << caption;
        presets()->setCurrentIndex(item);
    }
    // Header, Format, Delimiter and Footer as the boxes hold them.
    QStringList texts()
    {
        QStringList t;
        for (const char *box : {"txthead", "txtfrmt", "txtDelim", "txtfoot"})
            t << find<QLineEdit>(box)->text();
        return t;
    }
    QString bitmap(const QString &name)
    {
        BmpBuilder b;
        b.width = 240;
        b.height = 64;
        b.bit = [](int x, int y) { return (x + y) % 5 != 0; };
        return writeTestFile(dir.path(), name, b.build());
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(PresetWindowTest, APresetFillsTheFourTextsAndAnEditMakesThemCustom)
{
    EXPECT_EQ(presets()->currentText(), QStringLiteral("Custom"));
    QStringList items;
    for (int i = 0; i < presets()->count(); ++i)
        items << presets()->itemText(i);
    EXPECT_EQ(items, (QStringList{"Custom", "C array", "Assembler db", "BASIC data", "Plain hex",
                                  "XBM", "Arduino"}));
    EXPECT_EQ(find<QSpinBox>("spnPerLine")->value(), 0);
    EXPECT_EQ(find<QSpinBox>("spnPerLine")->text(), QStringLiteral("One line"));

    struct Filled
    {
        const char *preset;
        QStringList texts;
    };
    const Filled filled[] = {
        {"Assembler db", {"db ", "0x", ",", ""}},
        {"BASIC data", {"DATA ", "&H", ",", ""}},
        {"Plain hex", {"", "", "", ""}},
        {"XBM", {"static unsigned char image_bits[] = {", "0x", ", ", "};"}},
        {"Arduino", {"static const uint8_t image[] PROGMEM = {", "0x", ", ", "};"}},
        {"C array", {"static const unsigned char image[] = {", "0x", ", ", "};"}},
    };
    for (const Filled &f : filled) {
        choosePreset(f.preset);
        EXPECT_EQ(texts(), f.texts) << f.preset;
        EXPECT_EQ(presets()->currentText(), QLatin1String(f.preset));
    }
    // Choosing "Custom" keeps the texts; an edit of a preset's text shows "Custom" and
    // keeps the edit.
    choosePreset("Custom");
    EXPECT_EQ(texts(), filled[5].texts);
    choosePreset("Assembler db");
    find<QLineEdit>("txtfrmt")->setText(QStringLiteral("$"));
    EXPECT_EQ(presets()->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(texts(), (QStringList{"db ", "$", ",", ""}));
}

TEST_F(PresetWindowTest, TheCArrayIsNamedAfterTheFileLoadedImportedOrSaved)
{
    choosePreset("C array");
    load(bitmap(QStringLiteral("Logo-1.bmp")));
    EXPECT_EQ(texts()[0], QStringLiteral("static const unsigned char Logo_1[] = {"));
    click("Command5"); // Clear, so that the canvas can be saved as a new picture
    saveCanvas(dir.filePath(QStringLiteral("2nd frame.bmp")));
    EXPECT_EQ(texts()[0], QStringLiteral("static const unsigned char img_2nd_frame[] = {"));

    QImage picture(60, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QString png = dir.filePath(QStringLiteral("splash.png"));
    ASSERT_TRUE(picture.save(png));
    host.openAnswers.enqueue({png, 0});
    host.dialogScripts.enqueue([](QDialog &d) { d.accept(); });
    click("Command5");
    click("cmdimport");
    EXPECT_EQ(texts()[0], QStringLiteral("static const unsigned char splash[] = {"));
    click("Command9");
    EXPECT_TRUE(find<TextBox>("Text3")->text().startsWith(QLatin1String("#ifndef SPLASH_H\n")));

    // A header of the user's own stays when the next picture comes.
    find<QLineEdit>("txthead")->setText(QStringLiteral("static const uint8_t LOGO[] = {"));
    EXPECT_EQ(presets()->currentText(), QStringLiteral("Custom"));
    click("Command5");
    load(bitmap(QStringLiteral("other.bmp")));
    EXPECT_EQ(texts()[0], QStringLiteral("static const uint8_t LOGO[] = {"));
}

TEST_F(PresetWindowTest, LinesAreKeptFromThePicButThePreviewReadsThem)
{
    dot(QPointF(3.5, 3.5));
    click("Option2_0");
    choosePreset("Plain hex");
    find<QSpinBox>("spnPerLine")->setValue(16);
    click("Command9");
    const QString text = find<TextBox>("Text3")->text();
    ASSERT_EQ(text.count(u'\n'), 240 * 8 / 16);
    EXPECT_TRUE(text.startsWith(QStringLiteral("0000000800000000")));

    click("cmdpreview");
    auto *status = find<QLabel>("lblPreviewStatus");
    EXPECT_EQ(status->text(), QStringLiteral("Matches the canvas"));

    host.messages.clear();
    click("Command15"); // Reformat For Output: no line breaks for the PIC
    ASSERT_EQ(host.messageTexts(),
              QStringList(QStringLiteral("No line breaks allowed\n\rSet Bytes per line to \"One "
                                         "line\" and convert again.")));
    EXPECT_TRUE(ws().sendText.isEmpty());
    EXPECT_TRUE(find("Command15")->isEnabled());
    EXPECT_FALSE(find("Command16")->isEnabled());

    // The text in lines, read as one line, says why it does not decode.
    find<QSpinBox>("spnPerLine")->setValue(0);
    EXPECT_EQ(status->text(), QStringLiteral("Not decodable: character 33 is a line break, but "
                                             "Bytes per line is 0"));
    click("Command9");
    EXPECT_EQ(status->text(), QStringLiteral("Matches the canvas"));
    click("Command15");
    EXPECT_TRUE(find("Command16")->isEnabled());
}

TEST_F(PresetWindowTest, TheOutputWindowIsForSourceText)
{
    auto *output = find<TextBox>("Text3");
    // The fixed-width font comes right after the window's first paint.
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_TRUE(waitFor([&] { return output->font().family() == fixed; }))
        << qPrintable(output->font().family());
    output->setText(QStringLiteral("00ff"));
    output->setFocus();
    ASSERT_TRUE(waitFor([&] { return output->hasFocus(); }));
    QTest::keyClick(output, Qt::Key_Tab);
    EXPECT_FALSE(output->hasFocus());
    EXPECT_EQ(output->text(), QStringLiteral("00ff"));
    output->setFocus();
    QTest::keyClick(output, Qt::Key_Backtab);
    EXPECT_FALSE(output->hasFocus());
    EXPECT_EQ(output->text(), QStringLiteral("00ff"));
}

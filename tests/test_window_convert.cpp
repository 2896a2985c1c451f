/*
 * Drives the window through its own buttons and checks the path from canvas to output text.
 * Convert fills Text3, Text2 and the strings in ws(); Reformat builds sendText from the header and
 * the text cut into chunks; Copy, Clear, Restore and Save then work on that result. Dialogs and
 * messages go through host, which records what was shown and hands out queued answers, so an
 * answer has to be queued before the click that needs it. The helpers compute the expected hex on
 * their own, without calling the converter.
 */
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "qtprint.h"
#include "virtualpic.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace {
// Labels and patterns alternate between the bars, giving filters 0 to 3, the index used in
// saveAnswers. Order inside a pattern matters too: a name without an extension gets the first one,
// so filter 2 yields .h and filter 3 yields .asm.
const QString kOutputFilter = QStringLiteral("Text(*.txt)|*.txt|Basic (*.bas)|*.bas|C source (*.h "
                                             "*.c)|*.h;*.c|Assembler (*.asm *.inc)|*.asm;*.inc");

class ConvertWindowTest : public WindowTest
{
protected:
    QString text3() { return find<TextBox>("Text3")->text(); }
    QString text2() { return find<TextBox>("Text2")->text(); }
    // A 240 x 64 file whose byte (r, c) is r * 30 + c, truncated to 8 bits.
    QString countingFile()
    {
        BmpBuilder b;
        b.width = 240;
        b.height = 64;
        b.bit = [](int x, int y) {
            const int byte = (y * 30 + x / 8) & 0xFF;
            // The leftmost pixel of a byte is its highest bit. At x = 9, y = 1 the byte is 30 + 1
            // = 0x1F and the mask 0x40, so the bit is clear; at x = 11 the mask 0x10 finds it set.
            return bool(byte & (0x80 >> (x % 8)));
        };
        return writeTestFile(dir.path(), QStringLiteral("count.bmp"), b.build());
    }
    // Google Test builds a new fixture for each test, so files written here are removed with it
    // and cannot leak into another test.
    QTemporaryDir dir;
};

// Gives 64 x 30 bytes as 3840 lower-case digits without separators. Inverted, the text starts with
// fffefd, and at row 8, column 16 the count reaches 256, wraps to 0 and gives ff again.
QString countingHex(bool invert)
{
    QString hex;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 30; ++c) {
            int b = (r * 30 + c) & 0xFF;
            if (invert)
                b = 255 - b;
            hex += QStringLiteral("%1").arg(b, 2, 16, QChar(u'0'));
        }
    return hex;
}
} // namespace

TEST_F(ConvertWindowTest, LoadConvertReformatWithTheExactTexts)
{
    load(countingFile());
    // Loading complements the file's bytes, so a file byte of 00 is expected as ff.
    const QString hex = countingHex(true);
    EXPECT_EQ(text3(), hex); // the load text
    click("Command9");       // Convert
    EXPECT_EQ(ws().paramHead, QStringLiteral("*02000000A"));
    EXPECT_EQ(text2(), QStringLiteral("*02000000A"));
    EXPECT_EQ(text3(), hex);
    EXPECT_EQ(ws().outText, hex);
    EXPECT_EQ(ws().outBackup, hex);
    // Convert leaves sendText empty; it is Reformat below that fills it.
    EXPECT_TRUE(ws().sendText.isEmpty());
    EXPECT_TRUE(find("Command12")->isEnabled());
    EXPECT_TRUE(find("Command15")->isEnabled());
    EXPECT_FALSE(find("Check1")->isEnabled());
    EXPECT_FALSE(find("Command16")->isEnabled());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

    click("Command15"); // Reformat
    QString expected = QStringLiteral("*02000000A");
    // The digits are cut into pieces of 32, each led by a bracket: 3840 digits make 120 pieces
    // after the ten-character header.
    for (int at = 0; at < hex.size(); at += 32)
        expected += u']' + hex.mid(at, 32);
    EXPECT_EQ(ws().sendText, expected);
    EXPECT_EQ(text3(), expected);
    EXPECT_TRUE(find("Command16")->isEnabled());
    EXPECT_FALSE(find("Command15")->isEnabled());
}

TEST_F(ConvertWindowTest, VerticalConvertReadsTheCanvasWithFormatAndDelimiter)
{
    click("optgrf_2"); // 128 x 32
    click("Option2_0");
    EXPECT_EQ(ws().matrixMode, 0);
    EXPECT_TRUE(find("LCD")->isHidden());
    find<QLineEdit>("txtfrmt")->setText(QStringLiteral("0X"));
    find<QLineEdit>("txtDelim")->setText(QStringLiteral(", "));
    find<QLineEdit>("txthead")->setText(QStringLiteral("const char pic[] = {"));
    find<QLineEdit>("txtfoot")->setText(QStringLiteral("};"));
    click("Command9");
    const QString out = text3();
    EXPECT_TRUE(out.startsWith(QLatin1String("const char pic[] = {0x00, 0x00")));
    EXPECT_TRUE(out.endsWith(QLatin1String("0x00};")));
    // 128 columns of 32 / 8 = 4 bytes make 512 values. The prefix was typed as 0X but is expected
    // in lower case, and this count is case-sensitive.
    EXPECT_EQ(out.count(QStringLiteral("0x")), 128 * 4);
    EXPECT_EQ(ws().paramHead, QStringLiteral("*02000000A")); // vertical: mode 0
    // Reformat refuses while format or delimiter hold text.
    click("Command15");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text,
              QStringLiteral("No Format or Delimiters allowed\n\rConvert again without them."));
    EXPECT_TRUE(ws().sendText.isEmpty());
    // A refused Reformat leaves its button enabled, unlike a successful one, so the user can
    // convert again and retry.
    EXPECT_TRUE(find("Command15")->isEnabled());
    click("Option2_1");
    EXPECT_EQ(ws().matrixMode, 1);
    EXPECT_FALSE(find("LCD")->isHidden());
}

TEST_F(ConvertWindowTest, ConvertTwiceGivesTheSameTextAndHeader)
{
    click("Option2_0");
    click("Command9");
    const QString first = text3();
    const QString head = ws().paramHead;
    click("Command9");
    EXPECT_EQ(text3(), first);
    EXPECT_EQ(ws().outBackup, first);
    EXPECT_EQ(ws().paramHead, head);
}

TEST_F(ConvertWindowTest, LettersInStartAddrEndTheConversionWithAnError)
{
    // A good conversion first, so that there is a backup the failing one could overwrite.
    click("Command9");
    const QString backup = ws().outBackup;
    find<QCheckBox>("Check1")->setEnabled(true);
    click("Command5"); // Clear: Check1 usable again
    click("Check1");
    auto *address = find<QLineEdit>("eeprom");
    address->setText(QStringLiteral("12ab"));
    // A marker: if the failing conversion wrote a header, this text would be gone.
    find<TextBox>("Text2")->setText(QStringLiteral("previous"));
    host.messages.clear();
    click("Command9");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("Error: ")));
    EXPECT_TRUE(text3().isEmpty());
    EXPECT_TRUE(ws().outText.isEmpty());
    EXPECT_EQ(ws().outBackup, backup);
    EXPECT_EQ(text2(), QStringLiteral("previous"));
    EXPECT_TRUE(find("Command15")->isEnabled());
    EXPECT_TRUE(find("Check1")->isEnabled()); // the failure came before Check1 is disabled
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ConvertWindowTest, OutputWindowCopyClearRestore)
{
    load(countingFile());
    click("Command9");
    const QString converted = text3();
    click("Command11");
    EXPECT_EQ(host.clipboard, converted);
    EXPECT_EQ(host.messages.last().text, QStringLiteral("Text copied to Clipboad"));
    click("Command13"); // Clear
    EXPECT_TRUE(text3().isEmpty());
    EXPECT_TRUE(ws().paramHead.isEmpty());
    EXPECT_FALSE(find("Command12")->isEnabled());
    // Clear empties the window and the header but keeps outText, so the converted text is still
    // there after it.
    EXPECT_EQ(ws().outText, converted);
    find<TextBox>("Text3")->setText(QStringLiteral("edited"));
    click("Command14"); // Restore discards the edits
    EXPECT_EQ(text3(), converted);
    EXPECT_TRUE(find("Command12")->isEnabled());
    // Reformat after Clear carries no header.
    click("Command15");
    EXPECT_TRUE(ws().sendText.startsWith(u']'));
}

TEST_F(ConvertWindowTest, CopyOfAnEmptyWindowStillShowsTheMessage)
{
    // The old content makes the copy visible: the clipboard must end up empty, not untouched.
    host.clipboard = QStringLiteral("old");
    click("Command11");
    EXPECT_TRUE(host.clipboard.isEmpty());
    EXPECT_EQ(host.messageTexts(), QStringList({"Text copied to Clipboad"}));
}

TEST_F(ConvertWindowTest, ReformatLowerCasesEditsAndTakesTheBufferSize)
{
    click("Command9");
    find<QListWidget>("List2")->setCurrentRow(6); // 128
    find<TextBox>("Text3")->setText(QStringLiteral("  ABCDEF0123  "));
    click("Command15");
    // Reformat takes the text from the window, trims the blanks at both ends and lower-cases it
    // before storing it in outText.
    EXPECT_EQ(ws().outText, QStringLiteral("abcdef0123"));
    EXPECT_EQ(ws().sendText, ws().paramHead + QStringLiteral("]abcdef0123"));
}

TEST_F(ConvertWindowTest, SaveOutputWritesTheWindowText)
{
    load(countingFile());
    click("Command9");
    host.saveAnswers.enqueue({dir.filePath(QStringLiteral("picture")), 0});
    click("Command12");
    ASSERT_FALSE(host.saveDialogs.isEmpty());
    // This refers into the host's list, so it is read before the next click on Save can add to
    // that list.
    const FileDialogSettings &s = host.saveDialogs.last();
    EXPECT_EQ(s.title, QStringLiteral("LCD File to Save"));
    // The two filters of old, then the source files.
    EXPECT_EQ(s.filter, kOutputFilter);
    EXPECT_EQ(s.fileName, QStringLiteral("*.txt"));
    EXPECT_EQ(s.defaultExt, QStringLiteral("*.txt"));
    QFile txt(dir.filePath(QStringLiteral("picture.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(txt.readAll()), text3());

    // A name without an extension gets the chosen filter's first one.
    struct Chosen
    {
        int filter;
        const char *file;
    };
    for (const Chosen c : {Chosen{1, "code.bas"}, Chosen{2, "code.h"}, Chosen{3, "code.asm"}}) {
        host.saveAnswers.enqueue({dir.filePath(QStringLiteral("code")), c.filter});
        click("Command12");
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QLatin1String(c.file)))) << c.file;
    }
    host.saveAnswers.enqueue({dir.filePath(QStringLiteral("logo.inc")), 3}); // as typed
    click("Command12");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("logo.inc"))));

    // The bitmap dialogs go back to their own settings afterwards.
    click("Command5");
    click("Command8");
    EXPECT_EQ(host.saveDialogs.last().title, QStringLiteral("LCD File to Save"));

    host.messages.clear();
    // The folder does not exist, so the file cannot be opened and one error message is due.
    host.saveAnswers.enqueue({dir.filePath(QStringLiteral("missing/x.txt")), 0});
    click("Command12");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("File Save Error - ")));
    click("Command12"); // cancelled: quiet
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(ConvertWindowTest, PlacedTextConvertsToThePixelsAsDrawn)
{
    find<QLineEdit>("pictxt")->setText(QStringLiteral("LCD 42"));
    click("Command5");
    click("cmdtext");
    click("Option2_0");
    click("Command9");
    const canvas::LcdCanvas &c = window->lcdCanvas();
    // Decodes the text back into a picture, so the conversion is checked by a round trip and not
    // against a stored string.
    const QImage shown = VirtualPic::pictureFromVertical(ws().outText, 240, 64);
    int black = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 240; ++x) {
            // The mask drops the alpha byte, and ASSERT stops at the first wrong pixel instead of
            // reporting up to 15360 of them.
            ASSERT_EQ((shown.pixel(x, y) & 0xFFFFFF) == 0, c.isBlack(x, y)) << x << "," << y;
            black += c.isBlack(x, y);
        }
    // Without this, a blank canvas compared with a blank picture would pass.
    EXPECT_GT(black, 30);
}

// Menu Open asks for a text file whichever dialog was shown before it, and the bitmap
// dialogs keep their own settings after it.
TEST_F(ConvertWindowTest, OpenMenuAsksForATextFileAfterEveryOtherDialog)
{
    QAction *open = window->findChild<QAction *>(QStringLiteral("mnuOpen"));
    // Looks at the latest open dialog only, so it has to run straight after the trigger it checks.
    auto expectTextDialog = [this] {
        const FileDialogSettings &s = host.openDialogs.last();
        EXPECT_EQ(s.title, QStringLiteral("Text File to Open"));
        EXPECT_EQ(s.filter, QStringLiteral("Text (*.txt)|*.txt|All files (*)|*"));
        EXPECT_EQ(s.filterIndex, 0);
        EXPECT_EQ(s.fileName, QStringLiteral("*.txt"));
    };
    open->trigger();
    expectTextDialog();
    click("Command9");
    click("Command12"); // the output window's Save sets its own settings
    open->trigger();
    expectTextDialog();
    click("Command10");
    EXPECT_EQ(host.openDialogs.last().title, QStringLiteral("LCD File to Open"));
    EXPECT_EQ(host.openDialogs.last().filter, QStringLiteral("Image (*.bmp)|*.bmp"));
    open->trigger();
    expectTextDialog();
}

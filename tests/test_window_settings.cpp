// What the window remembers of the user from one run to the next, on the scripted
// host's own settings file: always the window, the preview, the folders of the file
// dialogs, the import choices, the preset and the bytes per line; the workspace only
// with "Start With My Last Settings". A file that does not read, or holds values the
// window does not offer, gives way value by value to the start-up values.
#include "app/preview/previewwindow.h"
#include "app/settings/settingsfile.h"
#include "app/widgets/textbox.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {
class SettingsWindowTest : public WindowTest
{
protected:
    void SetUp() override {} // each test starts the window itself, after its settings
    void start()
    {
        window = std::make_unique<MainWindow>(host);
        window->show();
    }
    // Exit (leaving the drawing unsaved, if asked), then the program started again on
    // the same settings file.
    void restart()
    {
        host.saveChoices.enqueue(SaveChoice::Discard);
        action("mnuExit")->trigger();
        host.saveChoices.clear();
        host.messages.removeIf([](const ScriptedHost::Message &m) {
            return m.text == QLatin1String("Save the drawing before leaving?");
        });
        window.reset();
        host.reopenSettings();
        start();
    }
    QAction *action(const char *name)
    {
        auto *a = window->findChild<QAction *>(QLatin1String(name));
        if (!a)
            throw std::runtime_error(std::string("no action ") + name);
        return a;
    }
    QString boxText(const char *name) { return find<QLineEdit>(name)->text(); }
    QString listItem(const char *name)
    {
        const QListWidgetItem *item = find<QListWidget>(name)->currentItem();
        return item ? item->text() : QString();
    }
    void chooseItem(const char *list, const char *item)
    {
        auto *l = find<QListWidget>(list);
        l->setCurrentItem(l->findItems(QLatin1String(item), Qt::MatchExactly).value(0));
    }
    void writeSettingsFile(const QByteArray &content)
    {
        QFile f(host.settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString png(const QString &name)
    {
        QImage picture(60, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        const QString path = QDir(folders[4].path()).filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // The workspace as a user sets it, every value other than at start-up.
    void setWorkspace()
    {
        chooseSize(3); // 256x128
        click("Option2_0");
        find<QComboBox>("cboPreset")->setCurrentIndex(1); // C array
        saveCanvas(QDir(folders[0].path()).filePath(QStringLiteral("frame.bmp")));
        find<QSpinBox>("spnPerLine")->setValue(8);
        find<QLineEdit>("Text4")->setText(QStringLiteral(" ]] "));
        chooseItem("List2", "64");
        chooseItem("List3", "25");
        find<QLineEdit>("xmitdelay")->setText(QStringLiteral("35"));
        click("Option1_1");
        chooseItem("List1", "2400,n,8,1");
    }

    // The window ended, then started on a file of last settings written by hand.
    void startOnLastSettings(const QByteArray &last)
    {
        window.reset();
        host.reopenSettings();
        writeSettingsFile("[start]\nwithLastSettings=true\n[last]\n" + last);
        start();
    }

    // Folders for Save, the output Save, menu Open, Load and Import, in this order.
    QTemporaryDir folders[5];
};

template <typename W> W *in(QDialog &dialog, const char *name)
{
    W *w = dialog.findChild<W *>(QLatin1String(name));
    if (!w)
        throw std::runtime_error(std::string("no control named ") + name);
    return w;
}
} // namespace

TEST_F(SettingsWindowTest, StartWithMyLastSettingsBringsTheWorkspaceBack)
{
    start();
    QAction *remember = action("mnuRemember");
    EXPECT_TRUE(remember->isCheckable());
    EXPECT_FALSE(remember->isChecked());
    remember->trigger();
    setWorkspace();
    window->resize(window->minimumSizeHint() + QSize(37, 23));
    const QSize size = window->size();
    restart();

    EXPECT_TRUE(action("mnuRemember")->isChecked());
    EXPECT_EQ(ws().sizeIndex, 3);
    EXPECT_EQ(ws().lcdWidth, 256);
    EXPECT_EQ(window->lcdCanvas().image().size(), QSize(256, 128));
    EXPECT_TRUE(find<QRadioButton>("optgrf_3")->isChecked());
    EXPECT_EQ(ws().matrixMode, 0);
    EXPECT_TRUE(find<QRadioButton>("Option2_0")->isChecked());
    EXPECT_TRUE(find("LCD")->isHidden());
    EXPECT_EQ(boxText("txthead"), QStringLiteral("static const unsigned char frame[] = {"));
    EXPECT_EQ(boxText("txtfrmt"), QStringLiteral("0x"));
    EXPECT_EQ(boxText("txtDelim"), QStringLiteral(", "));
    EXPECT_EQ(boxText("txtfoot"), QStringLiteral("};"));
    EXPECT_EQ(find<QComboBox>("cboPreset")->currentText(), QStringLiteral("C array"));
    EXPECT_EQ(find<QSpinBox>("spnPerLine")->value(), 8);
    EXPECT_EQ(ws().waitChar, QStringLiteral(" ]] "));
    EXPECT_EQ(ws().picBuffer, 64);
    EXPECT_EQ(listItem("List2"), QStringLiteral("64"));
    EXPECT_EQ(ws().picDelay, 25);
    EXPECT_EQ(boxText("xmitdelay"), QStringLiteral("35"));
    EXPECT_TRUE(find<QRadioButton>("Option1_1")->isChecked());
    EXPECT_EQ(listItem("List1"), QStringLiteral("2400,n,8,1"));
    EXPECT_EQ(find<QLabel>("Label2")->text(), QStringLiteral("2400,n,8,1"));
    EXPECT_EQ(window->size(), size);
    EXPECT_TRUE(ws().outText.isEmpty());
    EXPECT_FALSE(action("actUndo")->isEnabled()); // the size is no step to undo

    // The C array still follows the picture.
    saveCanvas(QDir(folders[0].path()).filePath(QStringLiteral("next.bmp")));
    EXPECT_EQ(boxText("txthead"), QStringLiteral("static const unsigned char next[] = {"));
    click("Command9");
    EXPECT_TRUE(ws().outText.startsWith(QLatin1String("#ifndef NEXT_H\n")));
    EXPECT_TRUE(ws().outText.contains(QLatin1String("\nstatic const unsigned char next[] = {\n")));
}

TEST_F(SettingsWindowTest, WithoutTheTickTheStartIsTheProgramsOwn)
{
    start();
    action("mnuRemember")->trigger();
    setWorkspace();
    restart(); // a run with the tick: the workspace is kept
    action("mnuRemember")->trigger();
    EXPECT_FALSE(action("mnuRemember")->isChecked());
    restart(); // a run without it: the kept workspace is forgotten

    EXPECT_FALSE(action("mnuRemember")->isChecked());
    EXPECT_EQ(ws().sizeIndex, 0);
    EXPECT_EQ(window->lcdCanvas().image().size(), QSize(240, 64));
    EXPECT_EQ(ws().matrixMode, 1);
    EXPECT_EQ(ws().waitChar, QStringLiteral("]"));
    EXPECT_EQ(ws().picBuffer, 32);
    EXPECT_EQ(ws().picDelay, 10);
    EXPECT_EQ(boxText("xmitdelay"), QStringLiteral("20"));
    EXPECT_TRUE(find<QRadioButton>("Option1_0")->isChecked());
    EXPECT_EQ(listItem("List1"), QStringLiteral("19200,n,8,1"));
    // Always remembered: the preset with its texts (the C array named "image", as the
    // picture's name is the workspace's) and the bytes per line.
    EXPECT_EQ(find<QSpinBox>("spnPerLine")->value(), 8);
    EXPECT_EQ(find<QComboBox>("cboPreset")->currentText(), QStringLiteral("C array"));
    EXPECT_EQ(boxText("txthead"), QStringLiteral("static const unsigned char image[] = {"));
    EXPECT_EQ(boxText("txtfrmt"), QStringLiteral("0x"));
    EXPECT_TRUE(host.settings().childGroups().contains(QStringLiteral("output")));
    EXPECT_FALSE(host.settings().childGroups().contains(QStringLiteral("last")));

    // Plain hex has empty texts: it shows again at every start.
    find<QComboBox>("cboPreset")->setCurrentIndex(4);
    restart();
    EXPECT_EQ(find<QComboBox>("cboPreset")->currentText(), QStringLiteral("Plain hex"));
}

TEST_F(SettingsWindowTest, TheHandshakeWithThePicIsKeptWithoutTheLastSettings)
{
    start();
    EXPECT_FALSE(action("mnuHandshake")->isChecked()); // off at the first start
    action("mnuHandshake")->trigger();
    restart();
    EXPECT_FALSE(action("mnuRemember")->isChecked());
    EXPECT_TRUE(action("mnuHandshake")->isChecked());
    action("mnuHandshake")->trigger();
    restart();
    EXPECT_FALSE(action("mnuHandshake")->isChecked());
    writeSettingsFile("[link]\nhandshake=perhaps\n"); // not a flag: the start-up value
    restart();
    EXPECT_FALSE(action("mnuHandshake")->isChecked());
}

TEST_F(SettingsWindowTest, EveryFileDialogOpensInTheFolderOfItsLastFile)
{
    start();
    EXPECT_TRUE(host.settings().fileName().startsWith(QDir::tempPath()));
    saveCanvas(QDir(folders[0].path()).filePath(QStringLiteral("canvas.bmp")));
    click("Command9");
    host.saveAnswers.enqueue({QDir(folders[1].path()).filePath(QStringLiteral("logo.h")), 2});
    click("Command12");
    host.openAnswers.enqueue({QDir(folders[2].path()).filePath(QStringLiteral("none.txt")), 0});
    action("mnuOpen")->trigger();
    host.messages.clear(); // the missing transmit file's error
    load(QDir(folders[0].path()).filePath(QStringLiteral("canvas.bmp")));
    click("Command5");
    host.openAnswers.enqueue({png(QStringLiteral("p.png")), 0});
    click("cmdimport"); // the import dialog is cancelled
    restart();
    host.openDialogs.clear();
    host.saveDialogs.clear();

    saveCanvas(QString());
    load(QString());
    action("mnuOpen")->trigger(); // after a bitmap dialog: its values, its own folder
    click("Command9");
    host.saveAnswers.enqueue({QString(), 0});
    click("Command12");
    click("cmdimport");
    ASSERT_EQ(host.saveDialogs.size(), 2);
    ASSERT_EQ(host.openDialogs.size(), 3);
    EXPECT_EQ(host.saveDialogs[0].folder, folders[0].path());
    EXPECT_EQ(host.saveDialogs[1].folder, folders[1].path());
    EXPECT_EQ(host.openDialogs[0].folder, folders[0].path());
    EXPECT_EQ(host.openDialogs[1].folder, folders[2].path());
    EXPECT_EQ(host.openDialogs[2].folder, folders[4].path());
    // The dialogs' own settings are as they always were.
    EXPECT_EQ(host.openDialogs[1].title, QStringLiteral("Text File to Open"));
    for (const FileDialogSettings &s : {host.saveDialogs[0], host.openDialogs[0]})
        EXPECT_EQ(s.initDir, QStringLiteral(".\\"));
    EXPECT_EQ(host.saveDialogs[1].title, QStringLiteral("LCD File to Save"));
    EXPECT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'|').toStdString();
}

TEST_F(SettingsWindowTest, TheImportChoicesAndThePreviewAreKept)
{
    start();
    host.openAnswers.enqueue({png(QStringLiteral("photo.png")), 0});
    host.dialogScripts.enqueue([](QDialog &d) {
        in<QComboBox>(d, "cboFit")->setCurrentIndex(2);    // Stretch
        in<QComboBox>(d, "cboRotate")->setCurrentIndex(2); // 180°
        in<QComboBox>(d, "cboDither")->setCurrentIndex(1); // Floyd-Steinberg
        in<QComboBox>(d, "cboTone")->setCurrentIndex(1);
        in<QSpinBox>(d, "spnThreshold")->setValue(90); // no longer automatic
        in<QCheckBox>(d, "chkImportInvert")->setChecked(true);
        d.accept();
    });
    click("cmdimport");
    click("cmdpreview");
    auto *preview = find<PreviewWindow>("frmPreview");
    find<QComboBox>("cboColours")->setCurrentIndex(2);
    preview->resize(preview->minimumSizeHint() + QSize(41, 29));
    const QSize previewSize = preview->size();
    restart();

    click("cmdpreview");
    EXPECT_EQ(find<QComboBox>("cboColours")->currentIndex(), 2);
    EXPECT_EQ(find<PreviewWindow>("frmPreview")->size(), previewSize);
    click("Command5");
    host.openAnswers.enqueue({png(QStringLiteral("photo.png")), 0});
    bool ran = false;
    host.dialogScripts.enqueue([&](QDialog &d) {
        ran = true;
        EXPECT_EQ(in<QComboBox>(d, "cboFit")->currentIndex(), 2);
        EXPECT_EQ(in<QComboBox>(d, "cboRotate")->currentIndex(), 2);
        EXPECT_EQ(in<QComboBox>(d, "cboFlip")->currentIndex(), 0);
        EXPECT_EQ(in<QComboBox>(d, "cboDither")->currentIndex(), 1);
        EXPECT_EQ(in<QComboBox>(d, "cboTone")->currentIndex(), 1);
        EXPECT_EQ(in<QSpinBox>(d, "spnThreshold")->value(), 90);
        EXPECT_FALSE(in<QCheckBox>(d, "chkAuto")->isChecked());
        EXPECT_TRUE(in<QCheckBox>(d, "chkImportInvert")->isChecked());
        d.reject();
    });
    click("cmdimport");
    EXPECT_TRUE(ran);
}

// Each value is read on its own: the kept ones the window offers are taken, the others
// give way to the start-up values, and nothing is said.
TEST_F(SettingsWindowTest, ADamagedSettingsFileIsReadValueByValue)
{
    writeSettingsFile("[start]\n"
                      "withLastSettings=true\n"
                      "[last]\n"
                      "lcdSize=3000x20\n" // beyond the sizes of Other too
                      "byteMatrix=diagonal\n"
                      "header=\"@Variant(\\0\\0\\0\\x7f\\0)\"\n"
                      "format=0x\n"
                      "delimiter=\", \"\n"
                      "footer=a, b, c\n"
                      "waitChar=>>\n"
                      "picBuffer=33\n"
                      "picDelay=10x\n"
                      "transmitDelay=-5\n"
                      "port=3\n"
                      "portSettings=115200,n,8,1\n"
                      "[output]\n"
                      "preset=pascal\n"
                      "perLine=100000\n"
                      "[window]\n"
                      "geometry=@ByteArray(not a geometry)\n"
                      "[import]\n"
                      "fit=sideways\n"
                      "threshold=300\n"
                      "autoThreshold=maybe\n"
                      "dither=atkinson\n"
                      "invert=true\n"
                      "[folders]\n"
                      "load=/no/such/folder\n"
                      "garbage \x01\x02\xff\n");
    start();
    EXPECT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(action("mnuRemember")->isChecked());
    EXPECT_EQ(ws().sizeIndex, 0);
    EXPECT_EQ(ws().matrixMode, 1);
    EXPECT_TRUE(boxText("txthead").isEmpty());
    EXPECT_EQ(boxText("txtfrmt"), QStringLiteral("0x"));
    EXPECT_EQ(boxText("txtDelim"), QStringLiteral(", "));
    EXPECT_TRUE(boxText("txtfoot").isEmpty()); // a list, not a text
    EXPECT_EQ(ws().waitChar, QStringLiteral(">>"));
    EXPECT_EQ(ws().picBuffer, 32);
    EXPECT_EQ(ws().picDelay, 10);
    EXPECT_EQ(boxText("xmitdelay"), QStringLiteral("20"));
    EXPECT_TRUE(find<QRadioButton>("Option1_0")->isChecked());
    EXPECT_EQ(listItem("List1"), QStringLiteral("19200,n,8,1"));
    EXPECT_EQ(find<QComboBox>("cboPreset")->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(find<QSpinBox>("spnPerLine")->value(), 0);
    MainWindow fresh(host); // the size a window without a kept geometry opens at
    EXPECT_EQ(window->size(), fresh.size());

    load(QString());
    EXPECT_TRUE(host.openDialogs.last().folder.isEmpty());
    host.openAnswers.enqueue({png(QStringLiteral("photo.png")), 0});
    bool ran = false;
    host.dialogScripts.enqueue([&](QDialog &d) {
        ran = true;
        EXPECT_EQ(in<QComboBox>(d, "cboFit")->currentIndex(), 0);
        EXPECT_TRUE(in<QCheckBox>(d, "chkAuto")->isChecked());
        EXPECT_EQ(in<QComboBox>(d, "cboDither")->currentText(), QStringLiteral("Atkinson"));
        EXPECT_TRUE(in<QCheckBox>(d, "chkImportInvert")->isChecked());
    });
    click("Command5");
    click("cmdimport");
    EXPECT_TRUE(ran);
}

// A value nested or sized beyond reason is dropped from the settings file before the
// toolkit reads it, and its start-up value used; the others are read as ever. Before, a
// list nested 100,000 deep crashed the window at every start (the toolkit decodes a
// serialized list by recursion).
TEST_F(SettingsWindowTest, ValuesNestedOrSizedBeyondReasonGiveTheirStartUpValues)
{
    start();
    const QString format = boxText("txtfrmt");
    const QString delimiter = boxText("txtDelim");
    const QString waitChar = ws().waitChar;
    window.reset();
    host.reopenSettings();

    QByteArray deep = "@Variant(";
    for (int i = 0; i < 100'000; ++i)
        deep += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    deep += "\\0\\0\\0\\t\\0\\0\\0\\0)";
    writeSettingsFile("[start]\n"
                      "withLastSettings=true\n"
                      "[last]\n"
                      "header=kept\n"
                      "format=" +
                      deep + "\n" + "delimiter=x, \"\\x40Variant(\\0\\0\\0\\t\\0\\0\\0\\0)\"\n" +
                      "waitChar=" + QByteArray(2 * 1024 * 1024, 'w') + "\n" + "footer=also kept\n");
    start();
    EXPECT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(action("mnuRemember")->isChecked());
    EXPECT_EQ(boxText("txthead"), QStringLiteral("kept"));
    EXPECT_EQ(boxText("txtfoot"), QStringLiteral("also kept"));
    EXPECT_EQ(boxText("txtfrmt"), format);
    EXPECT_EQ(boxText("txtDelim"), delimiter);
    EXPECT_EQ(ws().waitChar, waitChar);
    // The file holds the good values only, and the window keeps its own at the end.
    EXPECT_LT(QFileInfo(host.settingsFile()).size(), 4096);
    restart();
    EXPECT_EQ(boxText("txthead"), QStringLiteral("kept"));
}

// Which lines of a settings file are dropped: every element the toolkit would decode as
// a serialized value other than a byte array, however quoted or escaped; lines too long;
// lines that go on in the next one.
TEST(SettingsFileTest, UnsafeValuesAreDroppedAndTheRestKeptAsWritten)
{
    const struct
    {
        const char *line;
        bool kept;
    } cases[] = {
        {"a=plain text", true},
        {"a=mail@host, x@y", true},
        {"a=@@at the start", true},
        {"a=@ByteArray(\\0\\x1)", true},
        {"a=\"x, @Variant(\\0)\"", true}, // one quoted text: no element starts with '@'
        {"a=@Variant(\\0\\0\\0\\t\\0\\0\\0\\0)", false},
        {"a=\"@Variant(\\0)\"", false},
        {"a= \"\" @Variant(\\0)", false},
        {"a=x, @Variant(\\0)", false},
        {"a=\\x40Variant(\\0)", false},
        {"a=\\100Variant(\\0)", false},
        {"a=@Rect(1 2 3 4)", false},
        {"a=ends in a backslash\\", false},
        {"a=ends in an escaped backslash\\\\", true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s.conf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray content = QByteArray("[g]\nbefore=1\n") + c.line + "\nafter=2\n";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        const QStringList dropped = stored::dropUnsafeValues(path).value_or(QStringList{"?"});
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        file.close();
        if (c.kept) {
            EXPECT_TRUE(dropped.isEmpty());
            EXPECT_EQ(after, content);
        } else {
            EXPECT_EQ(dropped, QByteArray(c.line).endsWith('\\')
                                   ? QStringList({QStringLiteral("a"), QStringLiteral("after")})
                                   : QStringList{QStringLiteral("a")});
            EXPECT_EQ(after, QByteArray("[g]\nbefore=1\n") +
                                 (QByteArray(c.line).endsWith('\\') ? "" : "after=2\n"));
        }
    }
}
TEST_F(SettingsWindowTest, AFileThatIsNoSettingsAtAllGivesTheProgramsStart)
{
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) % 251);
    writeSettingsFile(noise);
    start();
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_FALSE(action("mnuRemember")->isChecked());
    EXPECT_EQ(ws().sizeIndex, 0);
    EXPECT_EQ(ws().matrixMode, 1);
    EXPECT_EQ(find<QSpinBox>("spnPerLine")->value(), 0);
    EXPECT_EQ(find<QComboBox>("cboPreset")->currentText(), QStringLiteral("Custom"));
    // The next end writes a good file in its place.
    action("mnuRemember")->trigger();
    chooseSize(2);
    restart();
    EXPECT_EQ(ws().sizeIndex, 2);
}

// The preset and its four texts come back after a restart with or without the tick; a
// preset edited by hand comes back as "Custom" with the texts as edited.
TEST_F(SettingsWindowTest, ThePresetAndItsTextsComeBack)
{
    start();
    for (const bool withLast : {false, true}) {
        SCOPED_TRACE(withLast ? "with the last settings" : "without them");
        if (action("mnuRemember")->isChecked() != withLast)
            action("mnuRemember")->trigger();
        auto *presets = find<QComboBox>("cboPreset");
        presets->setCurrentIndex(2); // Assembler db
        find<QSpinBox>("spnPerLine")->setValue(12);
        const QString header = boxText("txthead");
        const QString format = boxText("txtfrmt");
        ASSERT_FALSE(format.isEmpty());
        restart();
        EXPECT_EQ(find<QComboBox>("cboPreset")->currentText(), QStringLiteral("Assembler db"));
        EXPECT_EQ(boxText("txthead"), header);
        EXPECT_EQ(boxText("txtfrmt"), format);
        EXPECT_EQ(find<QSpinBox>("spnPerLine")->value(), 12);

        find<QLineEdit>("txtDelim")->setText(QStringLiteral(";"));
        find<QLineEdit>("txtfoot")->setText(QStringLiteral("; end"));
        restart();
        EXPECT_EQ(find<QComboBox>("cboPreset")->currentText(), QStringLiteral("Custom"));
        EXPECT_EQ(boxText("txthead"), header);
        EXPECT_EQ(boxText("txtfrmt"), format);
        EXPECT_EQ(boxText("txtDelim"), QStringLiteral(";"));
        EXPECT_EQ(boxText("txtfoot"), QStringLiteral("; end"));
        // Convert lays the bytes out by the texts as they stand.
        click("Command9");
        EXPECT_TRUE(ws().outText.trimmed().endsWith(QLatin1String("; end")))
            << ws().outText.right(20).toStdString();
    }
}

// A size of "Other" and "Swap bits in each byte" come back with the last settings, the
// PIC's buttons greyed as before; a kept size beyond 1..1024 or unreadable gives the
// start-up size.
TEST_F(SettingsWindowTest, AnOtherSizeAndTheSwapComeBack)
{
    start();
    action("mnuRemember")->trigger();
    find<QSpinBox>("spnLcdWidth")->setValue(84);
    find<QSpinBox>("spnLcdHeight")->setValue(48);
    click("optgrf_other");
    find<QCheckBox>("chkSwapBits")->setChecked(true);
    restart();
    EXPECT_TRUE(find<QRadioButton>("optgrf_other")->isChecked());
    EXPECT_EQ(ws().sizeIndex, -1);
    EXPECT_EQ(window->lcdCanvas().image().size(), QSize(84, 48));
    EXPECT_EQ(find<QSpinBox>("spnLcdWidth")->value(), 84);
    EXPECT_EQ(find<QSpinBox>("spnLcdHeight")->value(), 48);
    EXPECT_TRUE(find<QCheckBox>("chkSwapBits")->isChecked());
    EXPECT_FALSE(action("actUndo")->isEnabled()); // the size is no step to undo
    click("Command9");
    EXPECT_FALSE(find("Command15")->isEnabled());
    EXPECT_TRUE(find("Command15")->toolTip().contains(QLatin1String("seven LCD sizes")));

    // One of the seven sizes in the PIC's own order comes back as such.
    find<QCheckBox>("chkSwapBits")->setChecked(false);
    chooseSize(2);
    restart();
    EXPECT_TRUE(find<QRadioButton>("optgrf_2")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("chkSwapBits")->isChecked());

    for (const char *bad :
         {"1025x4", "4x1025", "0x5", "-1x5", "84x", "x48", "84x48x1", "84*48", "84 x48", "abc"}) {
        SCOPED_TRACE(bad);
        startOnLastSettings(QByteArray("lcdSize=") + bad + "\nswapBits=maybe\n");
        EXPECT_TRUE(find<QRadioButton>("optgrf_0")->isChecked());
        EXPECT_EQ(window->lcdCanvas().image().size(), QSize(240, 64));
        EXPECT_FALSE(find<QCheckBox>("chkSwapBits")->isChecked());
        EXPECT_TRUE(host.messages.isEmpty());
    }
    // The edges of the range are sizes of their own.
    for (const QSize size : {QSize(1, 1), QSize(1024, 1024)}) {
        startOnLastSettings(
            QStringLiteral("lcdSize=%1x%2\n").arg(size.width()).arg(size.height()).toLatin1());
        EXPECT_TRUE(find<QRadioButton>("optgrf_other")->isChecked());
        EXPECT_EQ(window->lcdCanvas().image().size(), size);
    }
}

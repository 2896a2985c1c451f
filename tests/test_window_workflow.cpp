// The first steps of a user in the window: what is drawn is what Convert turns into bytes
// in either byte matrix, and a choice made once stays made.
#include "app/guidewindow.h"
#include "app/panels/formatfields.h"
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "convert/bytedecode.h"
#include "encodedpictures.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

    // Tabs once round the window from the picture, by the keyboard alone: the object
    // names of the stops in order, the stops, and (when asked) those where the focus
    // does not show.
    void walkTheTabChain(QStringList &chain, QList<QWidget *> &stops, QStringList *unseen)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QWidget *first = find("Picture1");
        first->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(first, Qt::Key_Tab); // from here on the focus moves by the keyboard
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), first);
        for (int i = 0; i < 200; ++i) {
            QWidget *at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            if (i > 0 && at == first)
                break;
            chain << at->objectName();
            stops << at;
            const QImage focused = unseen ? at->grab().toImage() : QImage();
            QTest::keyClick(at, Qt::Key_Tab);
            if (unseen && at->grab().toImage() == focused)
                *unseen << at->objectName();
        }
    }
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

namespace {
const QString kLeaving = QStringLiteral("Save the drawing before leaving?");

class LeavingWindowTest : public WorkflowWindowTest
{
protected:
    void restartWindow()
    {
        window = std::make_unique<MainWindow>(host);
        window->show();
        host.messages.clear();
        host.quits = 0;
    }
    void exitMenu() { window->findChild<QAction *>(QStringLiteral("mnuExit"))->trigger(); }
    int questions() const
    {
        int n = 0;
        for (const ScriptedHost::Message &m : host.messages)
            n += m.text == kLeaving && m.buttons == QStringList({"Save", "Discard", "Cancel"});
        return n;
    }
    QString png()
    {
        QImage picture(60, 20, QImage::Format_RGB32);
        picture.fill(Qt::black);
        const QString file = path(QStringLiteral("p.png"));
        EXPECT_TRUE(picture.save(file));
        return file;
    }
};
} // namespace

// Every kind of unsaved work is asked about; Cancel keeps the window and the work, by
// Exit and by the window's close button; Discard leaves.
TEST_F(LeavingWindowTest, UnsavedWorkIsAskedAboutAndCancelKeepsIt)
{
    BmpBuilder b;
    b.width = 240;
    b.height = 64;
    const QString file = writeTestFile(dir.path(), QStringLiteral("f.bmp"), b.build());
    struct Work
    {
        const char *name;
        std::function<void()> make;
    };
    const Work works[] = {
        {"a stroke", [this] { stroke(QPointF(2.5, 2.5), QPointF(9.5, 2.5)); }},
        {"placed text",
         [this] {
             find<QLineEdit>("pictxt")->setText(QStringLiteral("A"));
             click("cmdtext");
         }},
        {"a Clear after a load",
         [&] {
             load(file);
             click("Command5");
         }},
        {"a size", [this] { chooseSize(1); }},
        {"an import",
         [this] {
             host.openAnswers.enqueue({png(), 0});
             host.dialogScripts.enqueue([](QDialog &d) { d.accept(); });
             click("cmdimport");
             ASSERT_TRUE(window->lcdCanvas().isBlack(120, 32));
         }},
    };
    for (const Work &w : works) {
        SCOPED_TRACE(w.name);
        restartWindow();
        w.make();
        const QImage made = window->lcdCanvas().image();
        exitMenu(); // no answer: Cancel
        EXPECT_EQ(questions(), 1);
        EXPECT_EQ(host.quits, 0);
        EXPECT_FALSE(window->close());
        EXPECT_EQ(questions(), 2);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->lcdCanvas().image(), made);

        host.saveChoices.enqueue(SaveChoice::Discard);
        exitMenu();
        EXPECT_EQ(questions(), 3);
        EXPECT_EQ(host.quits, 1);
        EXPECT_TRUE(host.saveDialogs.isEmpty());
    }
}

// Save writes the canvas and leaves only when the file was written.
TEST_F(LeavingWindowTest, SaveLeavesOnceTheDrawingIsWritten)
{
    dot(QPointF(5.5, 5.5));
    host.saveChoices.enqueue(SaveChoice::Save); // the file dialog is cancelled
    exitMenu();
    EXPECT_EQ(host.quits, 0);
    host.saveChoices.enqueue(SaveChoice::Save);
    host.saveAnswers.enqueue({path(QStringLiteral("missing/x.bmp")), 0}); // cannot be written
    exitMenu();
    EXPECT_EQ(host.quits, 0);
    EXPECT_TRUE(host.messageTexts().last().startsWith(QLatin1String("File Save Error - ")));

    host.saveChoices.enqueue(SaveChoice::Save);
    host.saveAnswers.enqueue({path(QStringLiteral("kept.bmp")), 0});
    EXPECT_TRUE(window->close());
    EXPECT_EQ(host.saveDialogs.last().title, QStringLiteral("LCD File to Save"));
    QFile kept(path(QStringLiteral("kept.bmp")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), canvas::encodeOneBitBitmap(window->lcdCanvas().image()));
    EXPECT_EQ(questions(), 3);
}

// A canvas that a Save or a Load wrote or read, or one undone back to that, leaves at once.
TEST_F(LeavingWindowTest, AnUnchangedCanvasLeavesWithoutAQuestion)
{
    const QString saved = path(QStringLiteral("s.bmp"));
    const std::function<void()> ways[] = {
        [] {},
        [&] {
            dot(QPointF(1.5, 1.5));
            saveCanvas(saved);
        },
        [&] {
            dot(QPointF(1.5, 1.5));
            load(saved);
        },
        [&] {
            load(saved);
            dot(QPointF(7.5, 1.5));
            window->findChild<QAction *>(QStringLiteral("actUndo"))->trigger();
        },
        [&] {
            saveCanvas(saved);
            load(QString()); // a cancelled load changes no picture
        },
    };
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        restartWindow();
        ways[i]();
        exitMenu();
        EXPECT_EQ(questions(), 0);
        EXPECT_EQ(host.quits, 1);
    }
    restartWindow();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(questions(), 0);
}

// Menu Open refuses a file that is not text, names it, and appends nothing.
TEST_F(WorkflowWindowTest, MenuOpenRefusesAFileThatIsNotText)
{
    auto *transmit = find<TextBox>("Text2");
    transmit->setText(QStringLiteral("kept"));
    BmpBuilder b;
    struct Case
    {
        const char *name;
        QByteArray content;
        QString refusal; // empty: taken
    };
    const Case cases[] = {
        {"logo.bmp", b.build(), "byte 4 is U+0000"},
        {"nul.txt", QByteArray("*02\0", 4), "byte 4 is U+0000"},
        {"latin.txt", "caf\xe9", "byte 4 is '" + QString(QChar(0xE9)) + "'"},
        {"escape.txt", "ab\x1b", "byte 3 is U+001B"},
        {"plain.txt", "\t]00ff,\r\n1a\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        host.openAnswers.enqueue({writeTestFile(dir.path(), QLatin1String(c.name), c.content), 0});
        window->findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(host.messages.isEmpty());
            EXPECT_EQ(transmit->text(), QStringLiteral("kept\t]00ff1a")); // a tab is no blank
        } else {
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_EQ(host.messages[0].text,
                      QStringLiteral("File Open Error - %1 is not a text file: ")
                              .arg(QLatin1String(c.name)) +
                          c.refusal);
            EXPECT_EQ(transmit->text(), QStringLiteral("kept"));
        }
    }
}

// The output Save proposes the file type of the preset chosen.
TEST_F(WorkflowWindowTest, OutputSaveProposesThePresetsFileType)
{
    struct Case
    {
        int preset; // item of the Preset box
        int filter; // of Text, Basic, C source, Assembler
        const char *fileName;
    };
    const Case cases[] = {{1, 2, "*.h"}, {2, 3, "*.asm"}, {3, 1, "*.bas"}, {4, 0, "*.txt"},
                          {5, 2, "*.h"}, {6, 2, "*.h"},   {0, 0, "*.txt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        find<QComboBox>("cboPreset")->setCurrentIndex(c.preset);
        click("Command9");
        click("Command12"); // cancelled
        const FileDialogSettings &s = host.saveDialogs.last();
        EXPECT_EQ(s.filterIndex, c.filter);
        EXPECT_EQ(s.fileName, QLatin1String(c.fileName));
        EXPECT_EQ(s.defaultExt, QLatin1String(c.fileName));
    }
    click("Command8"); // the bitmap Save shows its own filter first
    EXPECT_EQ(host.saveDialogs.last().filterIndex, 0);
}

// Tab goes through the window in the order of its layout, every stop shows the focus,
// and the arrow keys reach Erase beside Draw.
TEST_F(WorkflowWindowTest, TabFollowsTheLayoutAndEveryStopShowsItsFocus)
{
    QStringList chain;
    QStringList unseen; // stops where the focus does not show
    QList<QWidget *> stops;
    ASSERT_NO_FATAL_FAILURE(walkTheTabChain(chain, stops, &unseen));
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(u' ').toStdString();
    EXPECT_EQ(chain.removeDuplicates(), 0) << chain.join(u' ').toStdString();
    // A stop inside another is one control reached twice (a box and the room around it).
    for (QWidget *outer : std::as_const(stops))
        for (QWidget *inner : std::as_const(stops))
            EXPECT_FALSE(outer != inner && outer->isAncestorOf(inner))
                << outer->objectName().toStdString() << " holds "
                << inner->objectName().toStdString();
    // The controls in the order they stand: the Graphic frame, the output format and the
    // PIC's settings beside it, the three text windows, the buttons at the foot, the port.
    const QStringList inOrder = {
        "Picture1", "Command10", "cmdimport", "Command8",  "Command9",   "Command7",   "Command5",
        "qkhlp",    "cmdtext",   "pictxt",    "cmdfont",   "Combo1",     "chkinvert",  "txthead",
        "txtfrmt",  "txtfoot",   "txtDelim",  "cboPreset", "spnPerLine", "Text4",      "Check1",
        "Check2",   "List2",     "List3",     "xmitdelay", "cmdApply",   "Option2_1",  "Text3",
        "Text2",    "Text1",     "Command11", "Command13", "Command14",  "cmdpreview", "Option1_0",
        "List1",    "cmdcomm"};
    qsizetype from = 0;
    for (const QString &name : inOrder) {
        const qsizetype at = chain.indexOf(name, from);
        EXPECT_GE(at, from) << name.toStdString() << " out of order in "
                            << chain.join(u' ').toStdString();
        from = std::max(from, at);
    }
    EXPECT_LE(chain.size(), 50) << chain.join(u' ').toStdString();

    // Draw and Erase: one stop, the arrow keys between them, Space presses.
    auto *draw = find<QPushButton>("Command7");
    auto *erase = find<QPushButton>("Command6");
    draw->setFocus(Qt::TabFocusReason);
    QTest::keyClick(draw, Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), erase);
    QTest::keyClick(erase, Qt::Key_Space);
    EXPECT_TRUE(erase->isChecked());
    EXPECT_FALSE(draw->isChecked());
}

// Tab enters each set of options at the one chosen, whichever it is, and leaves it at once;
// the arrow keys move between its options and choose as they go.
TEST_F(WorkflowWindowTest, TabEntersEachSetOfOptionsAtTheOneChosen)
{
    struct Case
    {
        QStringList options;
        const char *chosen; // chosen by a click before the walk
    };
    const Case cases[] = {
        {{"optgrf_0", "optgrf_1", "optgrf_2", "optgrf_3", "optgrf_4", "optgrf_5", "optgrf_6",
          "optgrf_other"},
         "optgrf_3"},
        {{"Option2_0", "Option2_1"}, "Option2_0"},
        {{"Option1_0", "Option1_1"}, "Option1_1"},
        {{"Command7", "Command6"}, "Command6"},
    };
    for (const Case &c : cases)
        click(c.chosen);
    QStringList chain;
    QList<QWidget *> stops;
    ASSERT_NO_FATAL_FAILURE(walkTheTabChain(chain, stops, nullptr));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        for (const QString &option : c.options)
            EXPECT_EQ(chain.contains(option), option == QLatin1String(c.chosen))
                << option.toStdString() << " in " << chain.join(u' ').toStdString();
    }
    // Down from the chosen size moves to the next one and chooses it; Tab then leaves.
    auto *chosen = find<QAbstractButton>("optgrf_3");
    chosen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chosen, Qt::Key_Down);
    QWidget *next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, chosen);
    EXPECT_TRUE(qobject_cast<QAbstractButton *>(next)->isChecked());
    EXPECT_FALSE(chosen->isChecked());
    QTest::keyClick(next, Qt::Key_Tab);
    EXPECT_FALSE(QApplication::focusWidget()->objectName().startsWith(QLatin1String("optgrf_")))
        << QApplication::focusWidget()->objectName().toStdString();
}

// Every main button has its key, named in its tool tip and in Getting Started.
TEST_F(WorkflowWindowTest, TheMainButtonsHaveKeys)
{
    // Shortcuts reach only the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    find("Picture1")->setFocus();
    struct Case
    {
        const char *button;
        QKeySequence key;
        QString keyText;
        std::function<bool()> happened;
    };
    const Case cases[] = {
        {"Command9", Qt::CTRL | Qt::Key_Return, "Ctrl+Return",
         [this] { return !ws().outText.isEmpty(); }},
        {"Command10", Qt::CTRL | Qt::Key_L, "Ctrl+L",
         [this] { return host.openDialogs.size() == 1; }},
        {"cmdimport", Qt::CTRL | Qt::Key_I, "Ctrl+I",
         [this] { return host.openDialogs.size() == 2; }},
        {"Command8", Qt::CTRL | Qt::Key_S, "Ctrl+S",
         [this] {
             return host.saveDialogs.size() == 1 &&
                    host.saveDialogs[0].title == QLatin1String("LCD File to Save");
         }},
        {"Command11", Qt::CTRL | Qt::SHIFT | Qt::Key_C, "Ctrl+Shift+C",
         [this] {
             return host.messageTexts().contains(QStringLiteral("Text copied to Clipboad"));
         }},
        {"cmdpreview", Qt::CTRL | Qt::Key_P, "Ctrl+P",
         [this] {
             auto *preview = window->findChild<QWidget *>(QStringLiteral("frmPreview"));
             return preview && preview->isVisible();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_FALSE(c.happened());
        QTest::keySequence(window.get(), c.key);
        EXPECT_TRUE(waitFor(c.happened)); // a button's key presses it in view, for a moment
        EXPECT_TRUE(find(c.button)->toolTip().endsWith(" (" + c.keyText + ")"))
            << find(c.button)->toolTip().toStdString();
    }
    window->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    const QString guide = window->findChild<GuideWindow *>(QStringLiteral("frmGuide"))->text();
    for (const Case &c : cases)
        EXPECT_TRUE(guide.contains(c.keyText)) << c.keyText.toStdString();
}

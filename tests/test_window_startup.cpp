/*
 * Checks a freshly built window before the user has done anything: captions, enabled states, list
 * contents, workspace values, menus and accessible names, then how the size options behave and
 * where they stand. Most tests walk a table of object names and expected values, look the widgets
 * up by name and compare what they find. The same defaults are read from two sides, the widgets
 * and the workspace record behind them, so a default changed in one place has to be changed in the
 * other as well. Each test relies on the untouched start-up state, apart from the one that clicks
 * through the sizes.
 */
#include "app/panels/canvasview.h"
#include "app/widgets/textbox.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
// Tries one widget family after another and returns the text of the first that matches. Push
// buttons, radio buttons and check boxes all answer as QAbstractButton, so one cast covers the
// three.
QString captionOf(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *t = qobject_cast<TextBox *>(w))
        return t->text();
    // A type without a known text yields its class name in angle brackets. That can't be mistaken
    // for an empty caption, and the failed comparison then shows which class turned up.
    return QStringLiteral("<%1>").arg(QLatin1String(w->metaObject()->className()));
}

// Keeps the row order, so comparing the result with a list checks the order of the entries as well
// as their texts.
QStringList itemsOf(QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}
} // namespace

using StartupTest = WindowTest;

TEST_F(StartupTest, TitleCaptionsAndEnabledStates)
{
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Tavrel 2 Dodazud ODO DuzuZoz       Beta Ver 0.9.6"));
    struct Control
    {
        const char *name;
        const char *caption;
        bool enabled;
    };
    // Texts are compared exactly: the blank at the end of "Paste and Send " and the line end in
    // the text of Text1 count. An empty caption is a demand too, for a field that starts empty or
    // a box without text of its own.
    const Control controls[] = {
        {"Frame8", "Text Output Window", true},
        {"Command11", "Copy", true},
        {"Command12", "Save", false},
        {"Command13", "Clear", true},
        {"Command14", "Restore", true},
        {"Frame7", "Directly load LCD", true},
        {"Command15", "Reformat For Output", false},
        {"Command16", "Send to LCD", false},
        {"Command4", "Paste and Send ", false},
        {"Frame6", "Graphic", true},
        {"Label14", "240x64", true},
        {"Label15", "128x64", true},
        {"Label16", "128x32", true},
        {"Label17", "256x128", true},
        {"Label19", "240x128", true},
        {"Label18", "128x128", true},
        {"Label20", "256x64", true},
        {"Label10", "LCD Size", true},
        {"Command10", "Load", true},
        {"Command8", "Save", true},
        {"Command9", "Convert", true},
        {"Command7", "Draw", true},
        {"Command6", "Erase", true},
        {"Command5", "Clear", true},
        {"cmdtext", "Place Text", true},
        {"cmdfont", "Font", true},
        {"qkhlp", "QuickHelp", true},
        {"pictxt", "", true},
        {"Label4", "Drawing Pen Size", true},
        {"chkinvert", "Load inverted", true},
        {"lblxy", "X,Y Position", true},
        {"Option1_0", "Com1", true},
        {"Option1_1", "Com2", true},
        {"cmdcomm", "Open", true},
        {"Label2", "19200,n,8,1", true},
        {"comm", "OFF", true},
        {"Frame4", "Output Format", true},
        {"txthead", "", true},
        {"Label3", "Header", true},
        {"txtfrmt", "", true},
        {"lblfrmt", "Format", true},
        {"txtfoot", "", true},
        {"Label5", "Footer", true},
        {"txtDelim", "", true},
        {"Label6", "Delimiter", true},
        {"Text4", "]", true},
        {"Label9", "Wait Chr", true},
        {"eepdisp", "Display", false},
        {"Label21", "EEprom", true},
        {"Frame10", "I2C Eeprom", true},
        {"Label13", "Load", true},
        {"Label22", "Display", true},
        {"eeprom", "0000", false},
        {"Label12", "Start Addr", true},
        {"Frame5", "I/O", true},
        {"Label7", "PIC Buffer", true},
        {"Label8", "PIC Delay(ms)", true},
        {"xmitdelay", "20", true},
        {"Label11", "Xmit Delay(ms)", true},
        {"cmdApply", "Apply", true},
        {"Frame1", "Byte Matrix", true},
        {"Option2_0", "Vertical KS0108", true},
        {"Option2_1", "Horizontal", true},
        {"Label1", "T6963C and SED1330", true},
        {"Text3", "", true},
        {"Text2", "", true},
        {"Text1", "Serial Input from PIC\r\n", true},
        {"lblxmit", "Transmit Window Active", true},
        {"Check1", "", true},
        {"Check2", "", true},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all wrong rows, each with
    // its control's name.
    for (const Control &c : controls) {
        QWidget *w = find(c.name);
        EXPECT_EQ(captionOf(w), QString::fromLatin1(c.caption)) << c.name;
        // isEnabled() is false as well when a parent is disabled, so a row marked true also needs
        // the frames around the control to be enabled.
        EXPECT_EQ(w->isEnabled(), c.enabled) << c.name;
    }
    // The seven size options are named by index, optgrf_0 to optgrf_6. Index 0, the 240x64 option,
    // must be the one that is checked.
    for (int i = 0; i < 7; ++i) {
        auto *option =
            find<QRadioButton>(QStringLiteral("optgrf_%1").arg(i).toLatin1().constData());
        EXPECT_EQ(option->isChecked(), i == 0) << i;
        EXPECT_TRUE(option->isEnabled());
    }
    EXPECT_TRUE(find<QRadioButton>("Option1_0")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option2_1")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("chkinvert")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("Check1")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("Check2")->isChecked());
    // isHidden() reports the widget's own state and not that of its parents. Both labels are in
    // the table above with their captions, since they have their texts even while hidden.
    EXPECT_TRUE(find("lblxy")->isHidden());
    EXPECT_TRUE(find("lblxmit")->isHidden());
    EXPECT_FALSE(find("LCD")->isHidden());
    EXPECT_EQ(find<QLineEdit>("eeprom")->maxLength(), 4);
    auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer1"));
    // The pointer is used right below, so a missing timer has to end the test here.
    ASSERT_NE(timer, nullptr);
    // The timer exists from the start but must not run yet: the port is still closed, as the
    // caption OFF of comm shows.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);
}

TEST_F(StartupTest, ListsAndTheirSelections)
{
    auto *list1 = find<QListWidget>("List1");
    auto *list2 = find<QListWidget>("List2");
    auto *list3 = find<QListWidget>("List3");
    auto *combo = find<QComboBox>("Combo1");
    EXPECT_EQ(itemsOf(list1),
              QStringList({"19200,n,8,1", "9600,n,8,1", "4800,n,8,1", "2400,n,8,1", "1200,n,8,1"}));
    // Row 0 is "19200,n,8,1", the same text the serial port must report at the end of this test.
    EXPECT_EQ(list1->currentRow(), 0);
    EXPECT_EQ(itemsOf(list2), QStringList({"2", "4", "8", "16", "32", "64", "128"}));
    // Row 4 is "32", which has to agree with picBuffer in WorkspaceFields.
    EXPECT_EQ(list2->currentRow(), 4);
    EXPECT_EQ(itemsOf(list3),
              QStringList({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100"}));
    // Row 1 is "10", which has to agree with picDelay in WorkspaceFields.
    EXPECT_EQ(list3->currentRow(), 1);
    QStringList comboItems;
    for (int i = 0; i < combo->count(); ++i)
        comboItems << combo->itemText(i);
    EXPECT_EQ(comboItems, QStringList({"x1", "x2", "x3", "x4", "x5", "x10"}));
    // Entry 0 is "x1", in step with the canvas's pen width of 1 in WorkspaceFields.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(window->serialPort().getSettings(), QStringLiteral("19200,n,8,1"));
}

TEST_F(StartupTest, WorkspaceFields)
{
    EXPECT_FALSE(ws().penDown);
    EXPECT_EQ(ws().lcdWidth, 240);
    EXPECT_EQ(ws().lcdHeight, 64);
    // Index 0 stands for 240 x 64, so this value, the two sizes above and the checked option
    // optgrf_0 must change together.
    EXPECT_EQ(ws().sizeIndex, 0);
    EXPECT_EQ(ws().picBuffer, 32);
    EXPECT_EQ(ws().picDelay, 10);
    EXPECT_EQ(ws().waitChar, QStringLiteral("]"));
    // Mode 1 goes with the checked button Option2_1, the horizontal matrix.
    EXPECT_EQ(ws().matrixMode, 1);
    EXPECT_FALSE(ws().eepromLoad);
    EXPECT_TRUE(ws().outText.isEmpty());
    EXPECT_TRUE(ws().outBackup.isEmpty());
    EXPECT_TRUE(ws().sendText.isEmpty());
    EXPECT_TRUE(ws().paramHead.isEmpty());
    // The base box is the 240 x 64 grid at k screen pixels per LCD pixel, and it is the
    // box of the canvas at start-up.
    const int k = find<CanvasView>("Picture1")->pixelSize();
    // The zoom depends on the room there is, so the test demands a lower bound and derives the box
    // from k. With k = 3 the base box would be 720 x 192.
    EXPECT_GE(k, 2);
    EXPECT_EQ(ws().baseHeight, 64 * k);
    EXPECT_EQ(ws().baseWidth, 240 * k);
    EXPECT_EQ(find<CanvasView>("Picture1")->size(), QSize(ws().baseWidth, ws().baseHeight));
    // 257 entries each way make 256 a valid index, so the largest width, 256, can itself be used
    // as a subscript.
    EXPECT_EQ(ws().pixelRows.size(), 257);
    EXPECT_EQ(ws().pixelRows[256].size(), 257);
    EXPECT_TRUE(ws().pixelRows[0][0].isEmpty());
    // Compares length and content: 62 bytes, all zero.
    EXPECT_EQ(ws().bmpHeader, QByteArray(62, '\0'));
    // The canvas has its own size, which must match lcdWidth and lcdHeight of the workspace.
    EXPECT_EQ(window->lcdCanvas().width(), 240);
    EXPECT_EQ(window->lcdCanvas().height(), 64);
    EXPECT_EQ(window->lcdCanvas().penWidth(), 1);
}

TEST_F(StartupTest, MenusInOrder)
{
    // The four plain commands first, in their order and without sub-menus; the menus of
    // the canvas after them, then Tools and Guide.
    QStringList captions, names;
    for (QAction *a : window->menuBar()->actions()) {
        captions << a->text();
        // An entry that opens a menu is known by the menu's object name, a plain command by the
        // action's own.
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
    }
    // Must hold before the loop at the end, which indexes both the names and the actions.
    ASSERT_EQ(captions.size(), 8);
    EXPECT_EQ(captions, QStringList({"E&xit", "&Open", "&About", "&Help", "&Edit", "&View",
                                     "&Tools", "&Guide"}));
    EXPECT_EQ(names, QStringList({"mnuExit", "mnuOpen", "mnuAbout", "mnuHelp", "mnuEdit", "mnuView",
                                  "mnuTools", "mnuGuide"}));
    auto *remember = window->findChild<QAction *>(QStringLiteral("mnuRemember"));
    ASSERT_NE(remember, nullptr);
    EXPECT_EQ(remember->text(), QStringLiteral("Start With My Last Settings"));
    EXPECT_TRUE(remember->isCheckable());
    // The entry can be ticked but starts without a tick.
    EXPECT_FALSE(remember->isChecked());
    auto *start = window->findChild<QAction *>(QStringLiteral("mnuStart"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("Getting Started"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window->menuBar()->actions()[i]->menu(), nullptr) << names[i].toStdString();
}

TEST_F(StartupTest, EveryControlHasAnAccessibleName)
{
    struct Name
    {
        const char *control;
        const char *accessible;
    };
    // The names are what a screen reader can announce, so controls without a caption of their own
    // need one: Check1 and Check2 have empty texts but are called "Load" and "Display". Command4
    // drops the blank that ends its caption.
    const Name names[] = {
        {"optgrf_0", "240x64"},
        {"optgrf_1", "128x64"},
        {"optgrf_2", "128x32"},
        {"optgrf_3", "256x128"},
        {"optgrf_4", "240x128"},
        {"optgrf_5", "128x128"},
        {"optgrf_6", "256x64"},
        {"Check1", "Load"},
        {"Check2", "Display"},
        {"txthead", "Header"},
        {"txtfrmt", "Format"},
        {"txtfoot", "Footer"},
        {"txtDelim", "Delimiter"},
        {"Text4", "Wait Chr"},
        {"eeprom", "Start Addr"},
        {"List2", "PIC Buffer"},
        {"List3", "PIC Delay(ms)"},
        {"xmitdelay", "Xmit Delay(ms)"},
        {"Combo1", "Drawing Pen Size"},
        {"List1", "Port Settings"},
        {"pictxt", "Text to Place"},
        {"Picture1", "LCD Canvas"},
        {"Text3", "Text Output Window"},
        {"Text2", "Transmit Window"},
        {"Text1", "Receive Window"},
        {"Command4", "Paste and Send"},
        {"Command9", "Convert"},
        {"cmdcomm", "Open"},
        {"PictureArea", "Canvas Area"},
        {"cboPreset", "Preset"},
        {"spnPerLine", "Bytes per line"},
        {"cmdimport", "Import picture"},
    };
    for (const Name &n : names)
        EXPECT_EQ(find(n.control)->accessibleName(), QString::fromLatin1(n.accessible))
            << n.control;
}

TEST_F(StartupTest, SizeSelectionForEveryRow)
{
    struct Row
    {
        int w, h;
    };
    // The position in this table is the number in the option's object name and also the expected
    // sizeIndex, so the order of the rows matters.
    const Row rows[] = {{240, 64},  {128, 64},  {128, 32}, {256, 128},
                        {240, 128}, {128, 128}, {256, 64}};
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "optgrf_" + QByteArray::number(i);
        for (int again = 0; again < 2; ++again) { // a second click applies the same values
            click(name.constData());
            // The box is the grid at k x k; k follows the zoom, which fits each size to
            // the room anew, and the base box is 240 x 64 at the same k.
            const int k = find<CanvasView>("Picture1")->pixelSize();
            EXPECT_EQ(ws().sizeIndex, i);
            EXPECT_EQ(ws().lcdWidth, rows[i].w);
            EXPECT_EQ(ws().lcdHeight, rows[i].h);
            EXPECT_EQ(ws().baseWidth, 240 * k) << i;
            EXPECT_EQ(ws().baseHeight, 64 * k) << i;
            // The base box stays 240 x 64 cells while the real box follows the size. For row 3 at
            // k = 2 the box is 512 x 256 and the base box 480 x 128.
            EXPECT_EQ(window->boxHeight(), rows[i].h * k) << i;
            EXPECT_EQ(window->boxWidth(), rows[i].w * k) << i;
            auto *picture = find<CanvasView>("Picture1");
            EXPECT_EQ(picture->size(), QSize(window->boxWidth(), window->boxHeight()));
            EXPECT_EQ(window->lcdCanvas().width(), rows[i].w);
            EXPECT_EQ(window->lcdCanvas().height(), rows[i].h);
            // The bottom-right pixel of the box is (w - 1, h - 1).
            const QPointF corner =
                picture->toCanvas(QPointF(picture->width() - 0.01, picture->height() - 0.01));
            // The point lies just inside the far edge and int() drops the fraction. At 240 wide
            // and k = 2 the box ends at 480, so 479.99 maps to 239.995 and gives column 239.
            EXPECT_EQ(int(corner.x()), rows[i].w - 1);
            EXPECT_EQ(int(corner.y()), rows[i].h - 1);
            // Column w and row h are the first ones outside the canvas. Asking for them must be
            // harmless and answer "not black".
            EXPECT_FALSE(window->lcdCanvas().isBlack(rows[i].w, 0));
            EXPECT_FALSE(window->lcdCanvas().isBlack(0, rows[i].h));
        }
    }
}

TEST_F(StartupTest, SizeOptionsStandTopToBottomWithTheirLabelsOnTheLeft)
{
    // This is the order on the screen, from top to bottom, which differs from the index order: the
    // first entry, 256x128, is optgrf_3.
    const char *onScreen[] = {"256x128", "256x64", "240x64", "240x128",
                              "128x128", "128x64", "128x32"};
    // Starts below zero so that a first option at y = 0 still passes the strict comparison.
    int lastY = -1;
    for (const char *size : onScreen) {
        QRadioButton *option = nullptr;
        for (QRadioButton *r : window->findChildren<QRadioButton *>())
            if (r->objectName().startsWith(QLatin1String("optgrf_")) &&
                r->accessibleName() == QLatin1String(size))
                option = r;
        ASSERT_NE(option, nullptr) << size;
        // Positions are taken relative to the window, so they can be compared even if the widgets
        // have different parents.
        const int y = option->mapTo(window.get(), QPoint(0, 0)).y();
        EXPECT_GT(y, lastY) << size;
        lastY = y;
        QLabel *caption = nullptr;
        // Text alone isn't enough: the label must also be the buddy of this very option, which
        // ties the caption to the button it describes.
        for (QLabel *l : window->findChildren<QLabel *>())
            if (l->text() == QLatin1String(size) && l->buddy() == option)
                caption = l;
        ASSERT_NE(caption, nullptr) << size;
        EXPECT_LT(caption->mapTo(window.get(), QPoint(0, 0)).x(),
                  option->mapTo(window.get(), QPoint(0, 0)).x())
            << size;
    }
}

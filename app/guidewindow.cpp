/*
 * Builds a help window whose text is one HTML page, put together once in the constructor and then
 * only shown. Small helpers turn key sequences and actions into escaped text and table rows,
 * guideHtml sets these and the settings path into a fixed template, and the constructor hands the
 * result to a text browser. The key names are read from the actions and the shortcut constants at
 * that moment, so a binding changed later does not appear in a window already built. The rest of
 * the page is fixed prose and has to be edited by hand when the program's controls or limits
 * change.
 */
#include "app/guidewindow.h"

#include "app/widgets/shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Gives the first key bound to a standard action on this platform, where keysOf lists each one a
// command has. The result is already escaped and can go straight into the page.
QString shortcut(QKeySequence::StandardKey key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText).toHtmlEscaped();
}

// Every key of a command, as the system names them.
QString keysOf(const QAction *command)
{
    // A null command or one without shortcuts leaves the list empty and so gives an empty string;
    // GuideCommands starts its single actions as null, so an unset one shows a row with a blank
    // key cell.
    QStringList keys;
    if (command)
        for (const QKeySequence &key : command->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
    // Joined first and escaped once afterwards, so that keys containing characters such as < or &
    // show as typed. Two shortcuts Ctrl+Y and Ctrl+Shift+Z read "Ctrl+Y, Ctrl+Shift+Z".
    return keys.join(QStringLiteral(", ")).toHtmlEscaped();
}

// A row of the keyboard table: the keys, then what they do.
QString keyRow(const QString &keys, const QString &what)
{
    // Both texts go in as HTML without escaping, so callers must escape them first. Passing them
    // in one arg call also keeps a percent marker inside the keys from being taken for the second
    // place.
    return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(keys, what);
}

// A row of the keyboard table for each command: its keys, then what it does.
QString keyRows(const QList<QAction *> &commands, const QString &what)
{
    // An empty list gives an empty string, so its place in the page simply disappears.
    QString rows;
    // `what` must contain %1, which takes the escaped caption: "on the canvas: the %1 tool" with a
    // command called Pen reads "on the canvas: the Pen tool". Unlike in keysOf, the actions here
    // must not be null, because their text is read directly.
    for (const QAction *command : commands)
        rows += keyRow(keysOf(command), what.arg(command->text().toHtmlEscaped()));
    return rows;
}

// The rows of the main buttons' keys.
QString mainButtonKeys()
{
    using namespace shortcuts;
    // The order here is the order in the guide. The descriptions are inserted as HTML without
    // escaping and read as Latin-1, so keep them to plain characters or write entities.
    const std::pair<QKeySequence, const char *> rows[] = {
        {kConvert, "Convert"},
        {kLoad, "Load a bitmap"},
        {kImport, "Import... a picture"},
        {kSaveCanvas, "Save the canvas"},
        {kCopyOutput, "Copy the output window's text"},
        {kPreview, "Preview: the LCD Preview"},
    };
    QString html;
    for (const auto &[key, does] : rows)
        html += keyRow(keyText(key).toHtmlEscaped(), QLatin1String(does));
    return html;
}

// The settings path is expected as plain text, since it is escaped here.
QString guideHtml(const QString &settingsFile, const GuideCommands &commands)
{
    // The markers are numbered by argument, not by position: %10 stands before %2, and %1 is used
    // twice, both places getting the paste key. One arg call takes at most nine strings in this
    // form, so the first fills %1 to %9 and the second fills the lowest marker left in the
    // template, %10, with the main buttons' rows. A new marker needs the next free number and its
    // value in the second call, and no digit may directly follow a marker, or it would be read as
    // part of the number.
    return QStringLiteral(
               "<h2>Getting Started</h2>"
               "<h3>A picture for your firmware's source code</h3>"
               "<ol>"
               "<li>Pick the LCD size under <b>LCD Size</b>; <b>Other</b> takes any Width and "
               "Height up to 1024 for source text.</li>"
               "<li><b>Import...</b> any picture (or drop one on the canvas, or press %1 on "
               "the canvas), <b>Load</b> a one-bit BMP, or draw on the canvas with its tools "
               "(Pen, Line, Rectangle, Ellipse, Fill) and place text where the Text tool last "
               "clicked. Convert reads what the canvas shows in either matrix; a loaded file "
               "left as it is gives its own rows as horizontal bytes, and the status bar says "
               "which.</li>"
               "<li>Choose the <b>Byte Matrix</b>: <i>Vertical KS0108</i> or <i>Horizontal</i> "
               "(T6963C, SED1330).</li>"
               "<li>Choose a <b>Preset</b> (C array, Assembler db, BASIC data, Plain hex, XBM, "
               "Arduino) and "
               "<b>Bytes per line</b>, or type Header, Format, Delimiter and Footer. A preset "
               "only fills the four boxes; change one and the preset shows <i>Custom</i>. The C "
               "array is named after the picture's file.</li>"
               "<li><b>Convert</b>, then <b>Copy</b>, <b>Save</b> (as text, BASIC, C source or "
               "assembler), or <b>Preview</b> to see what the LCD will show.</li>"
               "</ol>"
               "<h3>Panels and their settings</h3>"
               "<table cellpadding='2'>"
               "<tr><th align='left'>Panel</th><th align='left'>Size</th>"
               "<th align='left'>Byte Matrix</th><th align='left'>Swap bits</th>"
               "<th align='left'>Preset</th></tr>"
               "<tr><td>SSD1306, SH1106</td><td>128x64, 128x32</td><td>Vertical</td>"
               "<td>no</td><td>C array</td></tr>"
               "<tr><td>PCD8544</td><td>Other 84 x 48</td><td>Vertical</td><td>no</td>"
               "<td>C array</td></tr>"
               "<tr><td>ST7920</td><td>128x64</td><td>Horizontal</td><td>no</td>"
               "<td>C array</td></tr>"
               "<tr><td>KS0108</td><td>the seven</td><td>Vertical</td><td>no</td>"
               "<td>C array, or the PIC</td></tr>"
               "<tr><td>T6963C</td><td>the seven</td><td>Horizontal</td><td>no</td>"
               "<td>C array, or the PIC</td></tr>"
               "<tr><td>XBM, u8g2</td><td>any</td><td>Horizontal</td><td>yes</td>"
               "<td>XBM</td></tr>"
               "<tr><td>Adafruit GFX</td><td>any</td><td>Horizontal</td><td>no</td>"
               "<td>Arduino</td></tr>"
               "</table>"
               "<p>The PIC takes the seven sizes in its own bit order only.</p>"
               "<h3>Straight to the PIC</h3>"
               "<ol>"
               "<li>Leave Format and Delimiter empty (Preset <i>Plain hex</i> empties them) "
               "and Bytes per line at <i>One line</i>, <b>Convert</b>, then <b>Reformat For "
               "Output</b>.</li>"
               "<li>Pick Com1 or Com2 (<b>Devices...</b> says which device each is) and the "
               "speed, then <b>Open</b>.</li>"
               "<li><b>Send to LCD</b>. Esc or <b>Cancel</b> stops a send at once. With "
               "<b>Tools &gt; Handshake with the PIC</b> ticked, each pause ends as soon as "
               "the PIC sends XON, at the latest after the transmit delay.</li>"
               "</ol>"
               "<h3>The I2C EEPROM</h3>"
               "<p>Tick <b>Load</b> in <i>I2C Eeprom</i> before Convert to store the picture at "
               "<b>Start Addr</b>; the transmit delay becomes 200 ms. Tick <b>Display</b> and "
               "press the <b>Display</b> button to show a stored picture.</p>"
               "<h3>Fonts for the firmware</h3>"
               "<p><b>Tools &gt; Font Table...</b> turns the glyphs of a font (installed, or "
               "a font file) into a table of bytes in either byte matrix: the characters "
               "as ranges (<code>32-126,176</code>) or those of a text, fixed width or "
               "proportional, one glyph a line with its character in a comment, and a header "
               "with what the firmware needs to find each glyph. Every glyph and a sample "
               "text show as the LCD will. <code>tavrel-convert --font Terminus --font-size "
               "16 --chars 32-126 --fixed</code> writes the same table.</p>"
               "<h3>For builds: tavrel-convert</h3>"
               "<p>The command-line program makes the same texts from the same settings, for a "
               "Makefile or CMake: <code>tavrel-convert -s 128x64 -m vertical --preset c "
               "--per-line 16 -o logo.h logo.png</code>. <code>tavrel-convert --help</code> "
               "lists every option.</p>"
               "<h3>Keyboard</h3>"
               "<table cellpadding='2'>%10"
               "<tr><td>%2</td><td>undo the last stroke, shape, fill, move, text, Clear, Load or "
               "Import</td></tr>"
               "<tr><td>%3</td><td>redo</td></tr>"
               "<tr><td>%4</td><td>zoom the canvas in</td></tr>"
               "<tr><td>%5</td><td>zoom the canvas out (both also Ctrl and the "
               "wheel)</td></tr>"
               "<tr><td>%7</td><td>fit the canvas to the window</td></tr>"
               "<tr><td>%1</td><td>on the canvas: import the clipboard's picture</td></tr>"
               "%8"
               "%9"
               "<tr><td>Esc</td><td>stop a running send</td></tr>"
               "<tr><td>Tab</td><td>move on to the next control, top left to bottom right "
               "(also out of the text windows); the arrow keys move within a set of options "
               "and between Draw and Erase, Space presses</td></tr>"
               "</table>"
               "<h3>Settings</h3>"
               "<p>Always remembered: the window's size and place, the LCD Preview's size, "
               "place and colours, the folder of each file dialog, the import choices, the "
               "preset with its four texts and the bytes per line, the Font Table's choices and "
               "Handshake with the "
               "PIC. With <b>Tools &gt; "
               "Start With My Last "
               "Settings</b> ticked, the next start also comes back with the last LCD size, "
               "byte matrix, output format, wait characters, PIC buffer and delay, transmit "
               "delay, port and speed; without it every start is the program's own. They are "
               "kept in <code>%6</code>.</p>"
               "<p>Every control tells what it does when the pointer rests on it, and a greyed-"
               "out one tells why.</p>")
        .arg(shortcut(QKeySequence::Paste), keysOf(commands.undo), keysOf(commands.redo),
             keysOf(commands.zoomIn), keysOf(commands.zoomOut), settingsFile.toHtmlEscaped(),
             keysOf(commands.fit),
             keyRows(commands.tools, QStringLiteral("on the canvas: the %1 tool")),
             keyRows(commands.moves, QStringLiteral("Edit &gt; %1: the whole picture")))
        .arg(mainButtonKeys());
}
} // namespace

// Qt::Window makes this a window of its own even when it has a parent, which still owns it. The
// commands are only read while the page is built and are not kept, so the actions need not outlive
// this call.
GuideWindow::GuideWindow(const QString &settingsFile, const GuideCommands &commands,
                         QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmGuide"));
    setWindowTitle(QStringLiteral("Getting Started"));
    // A shortcut on the window rather than a key handler, so the cancel key closes it even while
    // the text browser has the focus.
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    // Closing only hides the window, as delete-on-close is not set here; the object and its text
    // stay until the owner deletes them.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    m_text = new QTextBrowser;
    m_text->setObjectName(QStringLiteral("txtGuide"));
    // The browser has no label beside it, so this is the name a screen reader announces.
    m_text->setAccessibleName(QStringLiteral("Getting Started"));
    m_text->setHtml(guideHtml(settingsFile, commands));
    auto *close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("cmdGuideClose"));
    auto *layout = new QVBoxLayout(this);
    // The layout belongs to the window, so adding the browser and the button makes them its
    // children, and they are deleted with it.
    layout->addWidget(m_text);
    // Aligned right, the button keeps its own width instead of stretching across the window.
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(620, 560);
}

QString GuideWindow::text() const
{
    // Read back from the rendered document, so tags are gone and entities such as &gt; come out as
    // the characters themselves.
    return m_text->toPlainText();
}

// Handlers of the conversion and the output window: Convert, byte matrix choice,
// Reformat For Output, Copy, Save, Clear and Restore.
#include "mainwindow.h"

#include "byteconvert.h"
#include "filewrite.h"
#include "reformat.h"
#include "textbox.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Empties the output box and both stored texts first, so a parameter error leaves no stale output
// behind. An error during the conversion still shows the body that came with it. The backup is
// written only on success, so Restore brings back the last conversion that worked.
void MainWindow::convertClicked()
{
    Text3->setText(QString());
    Command12->setEnabled(true);
    m_ws.outText.clear();
    m_ws.sendText.clear();
    auto fail = [this](const QString &why) {
        message(QStringLiteral("Error: ") + why);
        setBusyPointer(false);
        Command15->setEnabled(true);
    };
    if (const QString why = getparam(); !why.isEmpty()) {
        fail(why);
        return;
    }
    Check1->setEnabled(false);
    m_ws.byteMatrix.clear();
    setBusyPointer(true);

    const convert::OutputFormat fmt{txtfrmt->text(), txtDelim->text(), txthead->text(),
                                    txtfoot->text()};
    // Mode 0 packs the canvas image and is given byteMatrix to work on. The other mode works from
    // pixelRows, the rows fload stores, and leaves byteMatrix empty as cleared above.
    const convert::ConvertResult bytes =
        m_ws.matrixMode == 0
            ? convert::verticalBytes(m_canvas.image(), m_ws.lcdWidth, m_ws.lcdHeight, fmt,
                                     m_ws.byteMatrix)
            : convert::horizontalBytes(m_ws.pixelRows, m_ws.lcdWidth, m_ws.lcdHeight, fmt);
    if (!bytes.error.isEmpty()) {
        Text3->setText(bytes.body);
        m_ws.outText = bytes.body;
        fail(bytes.error);
        return;
    }
    // Header and footer settings travel in fmt, so the same values serve both the conversion and
    // this finishing step.
    m_ws.outText = convert::finishOutput(bytes.body, fmt);
    m_ws.outBackup = m_ws.outText;
    Text3->setText(m_ws.outText);
    setBusyPointer(false);
    Command15->setEnabled(true);
}

// The visibility of LCD is more than looks: eepromDisplayClicked reads it to build its command, so
// the two must stay in step.
void MainWindow::matrixOptionClicked()
{
    const bool vertical = Option2[0]->isChecked();
    m_ws.matrixMode = vertical ? 0 : 1;
    LCD->setVisible(!vertical);
}

// Refuses to run while a format or delimiter is set. Afterwards the box shows sendText, not
// outText, and Command15 stays disabled until a conversion enables it again.
void MainWindow::reformatClicked()
{
    if (!txtfrmt->text().isEmpty() || !txtDelim->text().isEmpty()) {
        message(QStringLiteral("No Format or Delimiters allowed\n\rConvert again without them."));
        return;
    }
    const convert::Reformatted r =
        convert::reformatForSend(Text3->text(), m_ws.picBuffer, m_ws.waitChar, m_ws.paramHead);
    m_ws.outText = r.outText;
    m_ws.sendText = r.sendText;
    Text3->setText(m_ws.sendText);
    Command16->setEnabled(true);
    Command15->setEnabled(false);
}

void MainWindow::copyOutputClicked()
{
    m_host.setClipboardText(Text3->text());
    message(QStringLiteral("Text copied to Clipboad"));
}

void MainWindow::saveOutputClicked()
{
    // The dialog settings outlast this call, which is why the bitmap handlers call
    // useBitmapSettings before they open theirs. The asterisk marks the file name as a pattern,
    // which the desktop host does not offer as a name.
    FileDialogSettings &s = m_commdlg.settings();
    s.title = QStringLiteral("LCD File to Save");
    s.filter = QStringLiteral("Text(*.txt)|*.txt|Basic (*.bas)|*.bas");
    s.fileName = QStringLiteral("*.txt");
    s.defaultExt = QStringLiteral("*.txt");
    const QString path = m_commdlg.showSave(this);
    if (path.isEmpty())
        return;
    if (const QString why = writeFileAtomically(path, Text3->text().toUtf8()); !why.isEmpty())
        message(QStringLiteral("File Save Error - ") + why);
}

// Leaves outBackup alone, so restoreOutputClicked can still bring the text back.
void MainWindow::clearOutputClicked()
{
    Text3->setText(QString());
    m_ws.paramHead.clear();
    Command12->setEnabled(false);
}

void MainWindow::restoreOutputClicked()
{
    Text3->setText(m_ws.outBackup);
    Command12->setEnabled(true);
}

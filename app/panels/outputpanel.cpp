#include "app/panels/outputpanel.h"

#include "app/host/commdlg.h"
#include "app/host/host.h"
#include "app/panels/formatfields.h"
#include "app/widgets/busypointer.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/textbox.h"
#include "common/filewrite.h"
#include "convert/reformat.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <optional>

OutputPanel::OutputPanel(Host &host, CommonDialog &commdlg, const FormatFields &format,
                         QObject *parent)
    : QObject(parent), m_host(host), m_commdlg(commdlg), m_format(format)
{
    Text3 = named(new TextBox, "Text3", QStringLiteral("Text Output Window"));
    Frame8 = group("Frame8", QStringLiteral("Text Output Window"));
    Command11 = button("Command11", "Copy");
    Command12 = button("Command12", "Save");
    Command13 = button("Command13", "Clear");
    Command14 = button("Command14", "Restore");
    cmdpreview = button("cmdpreview", "Preview");
    cmdpreview->setAccessibleName(QStringLiteral("LCD preview"));
    auto *buttons = new QHBoxLayout(Frame8);
    for (QPushButton *b : {Command11, Command12, Command13, Command14, cmdpreview})
        buttons->addWidget(b);
    Command15 = button("Command15", "Reformat For Output");

    connect(Command11, &QPushButton::clicked, this, &OutputPanel::copyClicked);
    connect(Command12, &QPushButton::clicked, this, &OutputPanel::saveClicked);
    connect(Command13, &QPushButton::clicked, this, &OutputPanel::clearClicked);
    connect(Command14, &QPushButton::clicked, this, &OutputPanel::restoreClicked);
    connect(Command15, &QPushButton::clicked, this, &OutputPanel::reformatRequested);
    connect(cmdpreview, &QPushButton::clicked, this, &OutputPanel::previewRequested);
    connect(Text3, &QPlainTextEdit::textChanged, this, &OutputPanel::textChanged);
    updateControls();
}

void OutputPanel::updateControls()
{
    Command12->setEnabled(m_saveEnabled);
    Command15->setEnabled(m_reformatEnabled);
}

void OutputPanel::message(const QString &text)
{
    m_host.message(Text3->window(), text);
}

QString OutputPanel::windowText() const
{
    return Text3->text();
}

void OutputPanel::showLoadText(const QString &text)
{
    m_showsLoadText = true;
    Text3->setText(text);
}

void OutputPanel::startConversion()
{
    m_showsLoadText = false;
    Text3->setText(QString());
    m_saveEnabled = true;
    m_outText.clear();
    m_sendText.clear();
    updateControls();
}

void OutputPanel::conversionFailed(const QString &why)
{
    message(QStringLiteral("Error: ") + why);
    m_reformatEnabled = true; // also after the error, even when no byte was made
    updateControls();
}

void OutputPanel::convert(const Source &source)
{
    m_byteMatrix.clear();
    m_convertedMatrix = source.matrixMode;
    std::optional<BusyPointer> busy(std::in_place);
    const convert::OutputFormat fmt = m_format.format();
    const convert::ConvertResult bytes =
        source.matrixMode == 0
            ? convert::verticalBytes(source.canvas, source.width, source.height, fmt, m_byteMatrix)
            : convert::horizontalBytes(source.pixelRows, source.width, source.height, fmt);
    if (!bytes.error.isEmpty()) {
        Text3->setText(bytes.body);
        m_outText = bytes.body;
        busy.reset();
        conversionFailed(bytes.error);
        return;
    }
    m_outText = convert::finishOutput(bytes.body, fmt);
    m_outBackup = m_outText;
    Text3->setText(m_outText);
    busy.reset();
    m_reformatEnabled = true;
    updateControls();
}

bool OutputPanel::reformat(int picBuffer, const QString &waitChar)
{
    if (m_format.hasByteTexts()) {
        message(QStringLiteral("No Format or Delimiters allowed\n\rConvert again without them."));
        return false;
    }
    const convert::Reformatted r =
        convert::reformatForSend(Text3->text(), picBuffer, waitChar, m_paramHead);
    m_outText = r.outText;
    m_sendText = r.sendText;
    Text3->setText(m_sendText);
    m_reformatEnabled = false;
    updateControls();
    return true;
}

void OutputPanel::copyClicked()
{
    m_host.setClipboardText(Text3->text());
    message(QStringLiteral("Text copied to Clipboad"));
}

void OutputPanel::saveClicked()
{
    FileDialogSettings &s = m_commdlg.settings();
    s.title = QStringLiteral("LCD File to Save");
    s.filter = QStringLiteral("Text(*.txt)|*.txt|Basic (*.bas)|*.bas");
    s.fileName = QStringLiteral("*.txt");
    s.defaultExt = QStringLiteral("*.txt");
    const QString path = m_commdlg.showSave(Text3->window());
    if (path.isEmpty())
        return;
    if (const QString why = common::writeFileAtomically(path, Text3->text().toUtf8());
        !why.isEmpty())
        message(QStringLiteral("File Save Error - ") + why);
}

void OutputPanel::clearClicked()
{
    Text3->setText(QString());
    m_paramHead.clear();
    m_saveEnabled = false;
    updateControls();
}

void OutputPanel::restoreClicked()
{
    m_showsLoadText = false; // the backup is Convert's text
    Text3->setText(m_outBackup);
    m_saveEnabled = true;
    updateControls();
}

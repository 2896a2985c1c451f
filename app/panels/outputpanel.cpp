/*
 * Keeps the converted text in its stages and decides which buttons may work on it.
 * startConversion() empties the window and convert() fills it, keeping a copy in m_outBackup;
 * reformat() then turns the window's text into the text to send. The window's content is what
 * Copy, Save and Reformat read, so hand edits count. m_saveEnabled and m_reformatEnabled hold the
 * button states, and updateControls() must follow a change to either.
 */
#include "app/panels/outputpanel.h"

#include "app/host/commdlg.h"
#include "app/host/host.h"
#include "app/settings/settingskeys.h"
#include "app/widgets/busypointer.h"
#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/shortcuts.h"
#include "app/widgets/textbox.h"
#include "common/filewrite.h"
#include "convert/reformat.h"
#include "convert/sourcetext.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <optional>

namespace {
// Shared by the constructor and setPicRefusal(), which puts it back when a refusal is lifted.
const QString kConvertFirst = QStringLiteral("Convert first: it works once on each conversion.");
} // namespace

OutputPanel::OutputPanel(Host &host, CommonDialog &commdlg, QObject *parent)
    : QObject(parent), m_host(host), m_commdlg(commdlg)
{
    m_window = named(new TextBox, "Text3", QStringLiteral("Text Output Window"));
    // Tab moves on to the next control, as in the transmit window, instead of putting a
    // tab into the bytes.
    m_window->setTabChangesFocus(true);
    m_buttonsFrame = group("Frame8", QStringLiteral("Text Output Window"));
    m_copy = button("Command11", "Copy");
    m_save = button("Command12", "Save");
    m_clear = button("Command13", "Clear");
    m_restore = button("Command14", "Restore");
    m_preview = button("cmdpreview", "Preview");
    m_preview->setAccessibleName(QStringLiteral("LCD preview"));
    auto *buttons = new QHBoxLayout(m_buttonsFrame);
    for (QPushButton *b : {m_copy, m_save, m_clear, m_restore, m_preview})
        buttons->addWidget(b);
    // Left out of the row above; reformatButton() hands it out to be placed elsewhere.
    m_reformat = button("Command15", "Reformat For Output");

    explain(m_window, QStringLiteral("The converted text; edit it if you like before Copy, Save or "
                                     "Reformat For Output"));
    m_copy->setShortcut(shortcuts::kCopyOutput);
    m_preview->setShortcut(shortcuts::kPreview);
    explain(m_copy, shortcuts::withKey(QStringLiteral("Copy the output window's text to the "
                                                      "clipboard"),
                                       shortcuts::kCopyOutput));
    explain(m_save, QStringLiteral("Save the output window's text to a file"));
    explainDisabled(m_save, QStringLiteral("Convert or Restore first."));
    explain(m_clear, QStringLiteral("Empty the output window; the next Reformat has no parameter "
                                    "header"));
    explain(m_restore, QStringLiteral("Bring back the text of the last Convert"));
    explain(m_preview,
            shortcuts::withKey(QStringLiteral("Show what the output window's text puts on the LCD"),
                               shortcuts::kPreview));
    explain(m_reformat, QStringLiteral("Cut the converted text into chunks of the PIC buffer, each "
                                       "behind the wait character, for Send to LCD"));
    explainDisabled(m_reformat, kConvertFirst);
    connect(m_copy, &QPushButton::clicked, this, &OutputPanel::copyClicked);
    connect(m_save, &QPushButton::clicked, this, &OutputPanel::saveClicked);
    connect(m_clear, &QPushButton::clicked, this, &OutputPanel::clearClicked);
    connect(m_restore, &QPushButton::clicked, this, &OutputPanel::restoreClicked);
    connect(m_reformat, &QPushButton::clicked, this, &OutputPanel::reformatRequested);
    connect(m_preview, &QPushButton::clicked, this, &OutputPanel::previewRequested);
    connect(m_window, &QPlainTextEdit::textChanged, this, &OutputPanel::textChanged);
    // Both flags start false, so Save and Reformat begin greyed.
    updateControls();
}

void OutputPanel::useSourceFont()
{
    m_window->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void OutputPanel::updateControls()
{
    m_save->setEnabled(m_saveEnabled);
    // Two independent conditions: a conversion not yet reformatted, and a PIC that can take the
    // bytes. Lifting a refusal alone does not enable the button.
    m_reformat->setEnabled(m_reformatEnabled && m_picRefusal.isEmpty());
}

void OutputPanel::setPicRefusal(const QString &why)
{
    m_picRefusal = why;
    explainDisabled(m_reformat, why.isEmpty() ? kConvertFirst : why);
    updateControls();
}

void OutputPanel::message(const QString &text)
{
    m_host.message(m_window->window(), text);
}

QString OutputPanel::windowText() const
{
    return m_window->text();
}

void OutputPanel::showLoadText(const QString &text)
{
    // Set before the text, so code that answers the text change already reads bytesHorizontal() as
    // true and bytesSwapped() as false.
    m_showsLoadText = true;
    m_window->setText(text);
}

void OutputPanel::startConversion()
{
    // Must run before convert(): while this flag is set, bytesHorizontal() and bytesSwapped()
    // ignore what convert() records.
    m_showsLoadText = false;
    m_window->setText(QString());
    m_saveEnabled = true;
    // m_outBackup is left alone, so after a failed conversion Restore still brings back the last
    // good one.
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

void OutputPanel::convert(const convert::ConvertSource &source, const convert::SourceForm &form)
{
    // Recorded before the window's text changes, for the same reason as in showLoadText(), and
    // kept even if the conversion fails.
    m_convertedHorizontal = source.horizontal;
    m_convertedSwapped = source.swapBits;
    // Held in an optional so that the busy pointer can end before the function does; the error
    // path drops it before its message appears.
    std::optional<BusyPointer> busy(std::in_place);
    const convert::ConvertResult bytes = convert::convertBytes(source, form.texts, m_byteMatrix);
    if (!bytes.status.ok()) {
        // The bytes made before the error are shown bare, without going through sourceText(), and
        // do not reach m_outBackup.
        m_window->setText(bytes.body);
        m_outText = bytes.body;
        busy.reset();
        conversionFailed(bytes.status.error());
        return;
    }
    // One line with the four texts as typed is the finished text of old; a preset lays
    // out its lines as tavrel-convert does.
    m_outText = convert::sourceText(bytes.body, bytes.count, form);
    // reformat() overwrites m_outText later, so Restore needs this separate copy.
    m_outBackup = m_outText;
    m_window->setText(m_outText);
    busy.reset();
    m_reformatEnabled = true;
    updateControls();
}

bool OutputPanel::reformat(const ReformatInput &in)
{
    // Both refusals return before anything is changed: the texts, the window and the button stay
    // as they were.
    if (in.byteTexts) {
        message(QStringLiteral("No Format or Delimiters allowed\n\rConvert again without them."));
        return false;
    }
    // The PIC takes the digits on one line: a line break would go out as a character.
    if (in.lineBreaks) {
        message(QStringLiteral("No line breaks allowed\n\rSet Bytes per line to \"One line\" "
                               "and convert again."));
        return false;
    }
    // Works on the window's text rather than m_outText, so edits made after Convert go along.
    // m_paramHead is empty after Clear.
    const convert::Reformatted r =
        convert::reformatForSend(m_window->text(), in.picBuffer, in.waitChar, m_paramHead);
    m_outText = r.outText;
    m_sendText = r.sendText;
    m_window->setText(m_sendText);
    // The window now holds chunks with wait characters, and a second run would cut those up again.
    // The next conversion turns the button back on; Restore does not.
    m_reformatEnabled = false;
    updateControls();
    return true;
}

void OutputPanel::copyClicked()
{
    m_host.setClipboardText(m_window->text());
    message(QStringLiteral("Text copied to Clipboad"));
}

void OutputPanel::saveClicked()
{
    FileDialogSettings &s = m_commdlg.settings();
    s.title = QStringLiteral("LCD File to Save");
    s.filter = QString::fromLatin1(kOutputSaveFilter);
    s.filterIndex = m_saveFilter;
    // "*.txt", or the first pattern of the filter proposed ("*.h" of "*.h;*.c").
    s.fileName = filterPattern(s.filter, m_saveFilter).section(u';', 0, 0);
    s.defaultExt = s.fileName;
    const QString path = m_commdlg.showSave(m_window->window(), keys::kOutputFolder);
    // An empty path ends the save without a message.
    if (path.isEmpty())
        return;
    // A successful save is silent too; only a failure is reported.
    if (const common::Status written = common::writeFileAtomically(path, m_window->text().toUtf8());
        !written.ok())
        message(QStringLiteral("File Save Error - ") + written.error());
}

void OutputPanel::proposeSaveFilterFor(std::optional<convert::SourcePreset> preset)
{
    using convert::SourcePreset;
    // The filters in kOutputSaveFilter's order: text, BASIC, C source, assembler. An X
    // bitmap and an Arduino array are C too.
    const bool c =
        preset == SourcePreset::C || preset == SourcePreset::Xbm || preset == SourcePreset::Arduino;
    // Arduino makes c true and gives 2. "Custom" is an empty optional, which equals none of the
    // presets, and so gives 0.
    m_saveFilter = preset == SourcePreset::Basic ? 1 : c ? 2 : preset == SourcePreset::Asm ? 3 : 0;
}

void OutputPanel::clearClicked()
{
    m_window->setText(QString());
    // Restore does not bring this header back. m_outBackup stays, so the text itself can still be
    // restored.
    m_paramHead.clear();
    m_saveEnabled = false;
    updateControls();
}

void OutputPanel::restoreClicked()
{
    m_showsLoadText = false; // the backup is Convert's text
    // Before the first successful Convert the backup is empty, and this empties the window.
    // m_outText, m_sendText and the Reformat button are not touched.
    m_window->setText(m_outBackup);
    m_saveEnabled = true;
    updateControls();
}

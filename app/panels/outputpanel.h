#pragma once

#include "convert/byteconvert.h"
#include "convert/sourcetext.h"

#include <QObject>
#include <QString>

#include <optional>

class CommonDialog;
class Host;
class QGroupBox;
class QPushButton;
class TextBox;

// The output window and what works on its text: Convert's bytes, Reformat For
// Output, Copy, Save, Clear and Restore. Owns the converted texts and the header.
class OutputPanel : public QObject
{
    Q_OBJECT
public:
    OutputPanel(Host &host, CommonDialog &commdlg, QObject *parent = nullptr);

    // Widgets for the window's layout.
    TextBox *outputWindow() const { return m_window; }
    QGroupBox *buttonsFrame() const { return m_buttonsFrame; }
    QPushButton *reformatButton() const { return m_reformat; }
    // Gives the output window the fixed-width font source text lines up in. Finding and
    // loading that font takes about a millisecond, which the first paint of the (still
    // empty) window need not wait for: the main window calls this right after it.
    void useSourceFont();

    const convert::ByteMatrix &byteMatrix() const { return m_byteMatrix; }
    const QString &outText() const { return m_outText; }
    const QString &outBackup() const { return m_outBackup; }
    const QString &sendText() const { return m_sendText; }
    const QString &paramHead() const { return m_paramHead; }
    QString windowText() const;
    // How the bytes in the window were made: by Load (horizontal, no format texts) or
    // by the last Convert (its byte matrix, the format texts around the bytes).
    bool showsLoadText() const { return m_showsLoadText; }
    bool bytesHorizontal() const { return m_showsLoadText || m_convertedHorizontal; }
    bool bytesSwapped() const { return !m_showsLoadText && m_convertedSwapped; }
    // Why the PIC cannot take the bytes (another size, the other bit order): greys
    // "Reformat For Output" with it as the reason; empty when it can.
    void setPicRefusal(const QString &why);

    // What a bitmap load shows.
    void showLoadText(const QString &text);
    void setParamHead(const QString &head) { m_paramHead = head; }
    // The output Save proposes the file type of the preset chosen: C source, assembler,
    // BASIC, or text for the others and "Custom".
    void proposeSaveFilterFor(std::optional<convert::SourcePreset> preset);

    // Convert, in its steps: first the output is emptied; a failure of the header ends
    // it with the message; otherwise the bytes of the picture (vertical) or of the rows
    // of the loaded file (horizontal) become the text (convert::convertBytes()), laid
    // out in the form of the format fields.
    void startConversion();
    void conversionFailed(const QString &why);
    void convert(const convert::ConvertSource &source, const convert::SourceForm &form);

    // What Reformat For Output takes from the rest of the window: the PIC's buffer and
    // wait text, and whether the format fields put texts around the bytes (Format or
    // Delimiter hold text) or break the text into lines.
    struct ReformatInput
    {
        int picBuffer;
        QString waitChar;
        bool byteTexts;
        bool lineBreaks;
    };
    // Reformat For Output: false when refused (byte texts or line breaks).
    bool reformat(const ReformatInput &in);

signals:
    void reformatRequested();
    void previewRequested();
    void textChanged();

private:
    void copyClicked();
    void saveClicked();
    void clearClicked();
    void restoreClicked();
    void message(const QString &text);
    void updateControls();

    Host &m_host;
    CommonDialog &m_commdlg;
    convert::ByteMatrix m_byteMatrix;
    QString m_outText;
    QString m_outBackup;
    QString m_sendText;
    QString m_paramHead;
    bool m_saveEnabled = false;
    bool m_reformatEnabled = false;
    bool m_showsLoadText = false;
    bool m_convertedHorizontal = true;
    bool m_convertedSwapped = false;
    QString m_picRefusal;
    int m_saveFilter = 0; // of kOutputSaveFilter

    TextBox *m_window = nullptr;
    QGroupBox *m_buttonsFrame = nullptr;
    QPushButton *m_copy = nullptr, *m_save = nullptr, *m_clear = nullptr, *m_restore = nullptr,
                *m_reformat = nullptr, *m_preview = nullptr;
};

#pragma once

#include "convert/byteconvert.h"
#include "convert/sourcetext.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;

// The four texts of the output format: Header, Format, Footer and Delimiter, as
// typed, with the "Preset" that fills them and the "Bytes per line". Convert puts the
// texts around the bytes and breaks the lines; Reformat refuses while Format or
// Delimiter hold text. The four boxes are the one truth: a preset only fills them, and
// an edit that leaves them unlike its texts shows "Custom" again.
class FormatFields : public QWidget
{
    Q_OBJECT
public:
    // The most bytes on one line the box offers; 0 is one line for all bytes.
    static constexpr int kMaxPerLine = 256;

    explicit FormatFields(QWidget *parent = nullptr);

    convert::OutputFormat format() const;
    // Format or Delimiter hold text: the output is source code, not text for the PIC.
    bool hasByteTexts() const;
    int perLine() const;
    // The preset the box shows; nothing for "Custom".
    std::optional<convert::SourcePreset> preset() const { return m_preset; }
    // The form Convert lays the bytes out by: the preset's while its texts stand in the
    // four boxes (the C array named after the picture), else the four texts as typed;
    // broken after every perLine() bytes.
    convert::SourceForm sourceForm() const;

    // The base name of the picture file last loaded, imported or saved: the C array's
    // name ("image" while there is none). A C array in the boxes takes the new name.
    void setPictureName(const QString &baseName);
    const QString &pictureName() const { return m_pictureName; }
    // The LCD size a preset's lines name (NAME_WIDTH, NAME_height, ...).
    void setLcdSize(int width, int height);

    // Start-up with remembered settings: the texts, then the preset, which fills them
    // with its own (nothing for "Custom": the texts stay), and the bytes per line.
    void setTexts(const convert::OutputFormat &texts);
    void choosePreset(std::optional<convert::SourcePreset> preset);
    void setPerLine(int bytes);

signals:
    // The texts, the preset or the bytes per line changed.
    void changed();
    // The user chose a preset whose format takes one byte layout (XBM, Arduino).
    void layoutChosen(bool horizontal, bool swapBits);

private:
    convert::SourceForm presetForm(convert::SourcePreset preset) const;
    void presetChosen(int item);
    // The preset the box shows, while the texts are its own; else "Custom".
    void showPreset(std::optional<convert::SourcePreset> preset);
    void textEdited();
    void fillFromPreset();

    std::optional<convert::SourcePreset> m_preset;
    QString m_pictureName = QString::fromLatin1(convert::kDefaultArrayName);
    int m_lcdWidth = 240;
    int m_lcdHeight = 64;
    bool m_filling = false; // the boxes are being filled from the preset

    QLineEdit *m_header = nullptr, *m_format = nullptr, *m_footer = nullptr, *m_delimiter = nullptr;
    QComboBox *m_presets = nullptr;
    QSpinBox *m_perLine = nullptr;
};

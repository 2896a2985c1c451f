#pragma once

#include "app/host/commdlg.h"
#include "app/host/host.h"
#include "convert/fonttable.h"

#include <QWidget>

#include <optional>

class LcdPictureWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Font Table": the glyphs of a character range of a font as a table of bytes for the
// firmware, in either byte matrix and the source presets, with every glyph and a
// sample text shown at LCD pixels as the bytes hold them. Every change makes the table
// again at once.
class FontTableWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FontTableWindow(Host &host, QWidget *parent = nullptr);

    // The byte matrix: the main window's choice when the table is opened.
    void useMatrix(bool horizontal);

    const convert::FontTable &table() const { return m_table; }
    // The options as the controls stand (the characters empty when they do not read).
    convert::FontTableOptions options() const;

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreSettings();
    void keepSettings();
    void buildControls();
    QWidget *buildLayout();
    void chooseFontClicked();
    void fontFileClicked();
    void fontChanged();
    void remake();
    void copyClicked();
    void saveClicked();
    void showStatus(const QString &status);
    // The glyphs in as many a row as shows them largest in the room of the moment.
    void showGlyphSheet();
    QString characterError() const;

    Host &m_host;
    // The font as chosen: a file, or a family and style; loaded once for every change
    // of the font or its size.
    QString m_fontFile;
    QString m_family;
    QString m_style;
    std::optional<common::Result<fonts::TableFont>> m_font;
    convert::FontTable m_table;
    CommonDialog m_fontFiles; // the font file dialog and the font dialog
    CommonDialog m_saveFiles;

    QLabel *m_fontName = nullptr;
    QPushButton *m_chooseFont = nullptr;
    QPushButton *m_fontFileButton = nullptr;
    QSpinBox *m_size = nullptr;
    QRadioButton *m_byRanges = nullptr;
    QLineEdit *m_ranges = nullptr;
    QRadioButton *m_byText = nullptr;
    QLineEdit *m_charactersText = nullptr;
    QRadioButton *m_fixed = nullptr;
    QSpinBox *m_fixedWidth = nullptr;
    QRadioButton *m_proportional = nullptr;
    QSpinBox *m_glyphHeight = nullptr;
    QSpinBox *m_baseline = nullptr;
    QComboBox *m_matrix = nullptr;
    QCheckBox *m_swapBits = nullptr;
    QComboBox *m_preset = nullptr;
    QSpinBox *m_perLine = nullptr;
    QLineEdit *m_tableName = nullptr;
    LcdPictureWidget *m_glyphView = nullptr;
    int m_glyphsPerRow = 0; // of the sheet shown
    QLineEdit *m_sample = nullptr;
    LcdPictureWidget *m_sampleView = nullptr;
    QLabel *m_status = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
};

/*
 * Turns a chosen font and a set of characters into a table of glyph bytes as source text, and
 * shows the result as a glyph sheet, a sample line and a status line. A change of font, file or
 * size goes through fontChanged(), which loads the font and then calls remake(); the other choices
 * call remake() directly. remake() reads the controls afresh and replaces m_table, from which the
 * previews, Copy and Save take what they give. A failure travels the same way: it ends as the
 * status text, with Copy and Save disabled. The controls must be built before they are laid out,
 * restored from the settings or read.
 */
#include "app/fonttable/fonttablewindow.h"

#include "app/fonttable/glyphsheet.h"
#include "app/settings/settingskeys.h"
#include "app/widgets/explained.h"
#include "app/widgets/lcdpicturewidget.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"
#include "common/filewrite.h"
#include "convert/fontcharacters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int kGlyphsPerRow = 16; // the rows of a code chart, where the room allows
const LcdColours &kColours = kLcdColours[0];

// The control with its tool tip, which assistive technology reads too.
template <typename W> W *tipped(W *control, const QString &does)
{
    explain(control, does);
    // Handing the control back lets it be made, named and explained in one expression.
    return control;
}

// The special text stands in place of the number while the box is at its minimum. Callers
// therefore make the minimum their automatic value, such as 0 for "Widest" or -1 for "Font's".
QSpinBox *spinBox(const char *name, const char *accessible, int minimum, int maximum, int value,
                  const char *special = nullptr)
{
    auto *box = named(new QSpinBox, name, QString::fromLatin1(accessible));
    // The range goes first: a spin box starts with 0 to 99 and would pull a value outside that,
    // such as -1, to the nearest limit.
    box->setRange(minimum, maximum);
    box->setValue(value);
    if (special)
        box->setSpecialValueText(QString::fromLatin1(special));
    return box;
}

} // namespace

// The order matters: the controls are made, then laid out, then set from the kept settings, and
// only then is the font loaded. Open and Save have a dialog component each, so the filter and file
// name of one do not disturb the other.
FontTableWindow::FontTableWindow(Host &host, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(host), m_fontFiles(host), m_saveFiles(host)
{
    setObjectName(QStringLiteral("frmFontTable"));
    setWindowTitle(QStringLiteral("Font Table"));
    // A plain QWidget does not close on Escape as a QDialog does, so the shortcut adds it.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            &QWidget::close);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo gives the family that is really used, where the system's font may carry just an
    // alias. It is the starting family until a kept one replaces it.
    m_family = QFontInfo(fixed).family();
    buildControls();

    m_fontFiles.settings().title = QStringLiteral("Font File to Open");
    m_fontFiles.settings().filter = QStringLiteral(
        "Font files (*.ttf *.otf *.otb *.pcf *.pcf.gz *.bdf)|*.ttf;*.otf;*.otb;*.pcf;*.pcf.gz;"
        "*.bdf|All files (*)|*");
    m_fontFiles.settings().fileName.clear();
    m_fontFiles.settings().defaultExt.clear();
    m_fontFiles.settings().initDir = QStringLiteral(".\\");
    // The Save of the output window, with its filters.
    FileDialogSettings &save = m_saveFiles.settings();
    save.title = QStringLiteral("Font Table to Save");
    save.filter = QString::fromLatin1(kOutputSaveFilter);
    save.fileName = QStringLiteral("*.txt");
    save.defaultExt = QStringLiteral("*.txt");
    save.initDir = QStringLiteral(".\\");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildLayout());
    resize(1180, 720); // room for the glyphs and the text; a kept geometry replaces it
    restoreSettings();
    // restoreSettings() blocks the controls' signals, so nothing has loaded a font or made a table
    // yet; this one call does both with the final values.
    fontChanged();
}

// Called from outside to follow the main window's matrix. A real change of index leads to remake()
// through the signal; setting the index it already has does nothing.
void FontTableWindow::useMatrix(bool horizontal)
{
    m_matrix->setCurrentIndex(horizontal ? 1 : 0);
}

// Makes the controls with their starting values and connects them at the very end. Setting a value
// earlier can thus not reach remake(), which reads and writes nearly all of these controls and
// needs them to exist.
void FontTableWindow::buildControls()
{
    m_fontName = named(new QLabel, "lblFontName");
    m_fontName->setAccessibleDescription(QStringLiteral("The font of the table"));
    m_chooseFont = tipped(button("cmdChooseFont", "Font..."),
                          QStringLiteral("Choose an installed font, its style and size"));
    m_fontFileButton =
        tipped(button("cmdFontFile", "Font File..."),
               QStringLiteral("Take the font from a file: TrueType, OpenType, PCF or BDF"));
    m_size = tipped(spinBox("spnFontSize", "Size in pixels", 1, fonts::kMaxFontPixels, 16),
                    QStringLiteral("The font's size in pixels; a bitmap font takes its nearest "
                                   "size"));

    m_byRanges = tipped(named(new QRadioButton(QStringLiteral("Ranges")), "optCharRanges"),
                        QStringLiteral("The characters by their codes"));
    m_byRanges->setChecked(true);
    m_ranges = tipped(lineEdit("txtCharRanges", "32-126", "Character ranges"),
                      QStringLiteral("Codes and ranges of codes, decimal or 0x hex, separated "
                                     "by commas: 32-126,176,0x20AC"));
    m_byText = tipped(
        named(new QRadioButton(QStringLiteral("the characters of this text")), "optCharText"),
        QStringLiteral("Every character the text holds, once, in the order of "
                       "their codes"));
    m_charactersText = tipped(lineEdit("txtCharText", "0123456789:.-", "Characters of the text"),
                              QStringLiteral("The characters the firmware shows"));
    makeOptionSet(this, {m_byRanges, m_byText});

    m_fixed = tipped(named(new QRadioButton(QStringLiteral("Fixed width")), "optFixedWidth"),
                     QStringLiteral("Every glyph equally wide: as the widest, or the width "
                                    "given"));
    m_fixed->setChecked(true);
    // The 0 shown as "Widest" is passed on by options() as it is; the width is worked out where
    // the table is made, not here.
    m_fixedWidth =
        tipped(spinBox("spnFixedWidth", "Fixed width", 0, convert::kMaxGlyphWidth, 0, "Widest"),
               QStringLiteral("The width of every glyph in columns; Widest: as wide "
                              "as the widest glyph"));
    m_proportional =
        tipped(named(new QRadioButton(QStringLiteral("Proportional")), "optProportional"),
               QStringLiteral("Every glyph as wide as its ink and one blank column, with a "
                              "table of the widths"));
    makeOptionSet(this, {m_fixed, m_proportional});
    m_glyphHeight = tipped(
        spinBox("spnGlyphHeight", "Glyph height", 0, convert::kMaxGlyphHeight, 0, "Line height"),
        QStringLiteral("The rows of every glyph; Line height: the font's "
                       "ascent and descent"));
    // The automatic value is -1 here and not 0, because 0 is a row the user can really choose: no
    // rows above the baseline.
    m_baseline =
        tipped(spinBox("spnBaseline", "Baseline row", -1, convert::kMaxGlyphHeight, -1, "Font's"),
               QStringLiteral("The rows above the baseline, where the letters stand; "
                              "Font's: the font's ascent"));

    m_matrix = tipped(named(new QComboBox, "cboFontMatrix", QStringLiteral("Byte matrix")),
                      QStringLiteral("Vertical for a KS0108 (pages of 8 rows, bit 0 on top), "
                                     "Horizontal for a T6963C or SED1330 (MSB left)"));
    // The order is relied on elsewhere: useMatrix() and options() take index 1 as horizontal.
    m_matrix->addItems({QStringLiteral("Vertical KS0108"), QStringLiteral("Horizontal")});
    m_swapBits =
        tipped(named(new QCheckBox(QStringLiteral("Swap bits in each byte")), "chkFontSwapBits"),
               QStringLiteral("The other bit order: horizontal bytes with the left "
                              "column in bit 0, vertical bytes with the top row in bit 7"));
    m_preset = tipped(named(new QComboBox, "cboFontPreset", QStringLiteral("Output preset")),
                      QStringLiteral("The language of the table's text"));
    // Items go in by the table's order, since options() and the settings use the combo box's index
    // as an index into kFontTablePresets.
    for (const convert::SourcePresetChoice &choice : convert::kFontTablePresets)
        m_preset->addItem(QString::fromLatin1(choice.caption));
    m_perLine = tipped(spinBox("spnFontPerLine", "Bytes per line", 0, 4096, 0, "One glyph a line"),
                       QStringLiteral("A line break after every so many bytes; every glyph "
                                      "starts a line"));
    m_tableName = tipped(lineEdit("txtTableName", "", "Table name"),
                         QStringLiteral("The name of the C array and its defines; empty: the "
                                        "font's family and size"));

    m_glyphView = named(new LcdPictureWidget, "lcdGlyphs", QStringLiteral("Glyphs"));
    m_glyphView->installEventFilter(this); // its size chooses the glyphs a row
    m_glyphView->setAccessibleDescription(
        QStringLiteral("Every glyph of the table at LCD pixels, as its bytes hold it"));
    m_sample = tipped(lineEdit("txtSample", "Hello 123", "Sample text"),
                      QStringLiteral("A text to see set in the table's glyphs"));
    m_sampleView = named(new LcdPictureWidget, "lcdSample", QStringLiteral("Sample on the LCD"));
    m_sampleView->setMaximumHeight(120); // one line of text: the glyphs get the room
    m_sampleView->setAccessibleDescription(
        QStringLiteral("The sample text as the LCD shows it with the table's glyphs"));
    m_status = named(new QLabel, "lblFontStatus");
    m_status->setAccessibleDescription(QStringLiteral("Font table status"));
    m_status->setWordWrap(true);
    m_text = named(new QPlainTextEdit, "txtFontTable", QStringLiteral("Font table text"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    explain(m_text, QStringLiteral("The table's text for the firmware, as Copy and Save give it"));
    m_copy = tipped(button("cmdFontCopy", "Copy"),
                    QStringLiteral("Copy the table's text to the clipboard"));
    m_save =
        tipped(button("cmdFontSave", "Save..."), QStringLiteral("Save the table's text to a file"));
    m_close = tipped(button("cmdFontClose", "Close"), QStringLiteral("Close the Font Table"));

    // These reasons belong to the conditions under which remake() disables the controls; a new
    // condition there needs its text here to match.
    explainDisabled(m_fixedWidth, QStringLiteral("Proportional is chosen: choose Fixed width "
                                                 "first."));
    explainDisabled(m_ranges, QStringLiteral("The characters of a text are chosen: choose Ranges "
                                             "first."));
    explainDisabled(m_charactersText, QStringLiteral("Ranges are chosen: choose the characters "
                                                     "of this text first."));
    for (QPushButton *b : {m_copy, m_save})
        explainDisabled(b, QStringLiteral("There is no table: the status line says why."));

    connect(m_chooseFont, &QPushButton::clicked, this, &FontTableWindow::chooseFontClicked);
    connect(m_fontFileButton, &QPushButton::clicked, this, &FontTableWindow::fontFileClicked);
    // The size is part of loading the font, so it goes to fontChanged(); remake() alone would go
    // on using the font loaded at the old size.
    connect(m_size, qOverload<int>(&QSpinBox::valueChanged), this, &FontTableWindow::fontChanged);
    // Choosing the other option of a pair toggles both buttons, so remake() runs twice. It has to
    // give the same result when repeated, which it does by reading the controls' state and not the
    // signal's argument.
    for (QRadioButton *option : {m_byRanges, m_byText, m_fixed, m_proportional})
        connect(option, &QRadioButton::toggled, this, &FontTableWindow::remake);
    for (QLineEdit *text : {m_ranges, m_charactersText, m_tableName, m_sample})
        connect(text, &QLineEdit::textChanged, this, &FontTableWindow::remake);
    for (QSpinBox *box : {m_fixedWidth, m_glyphHeight, m_baseline, m_perLine})
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &FontTableWindow::remake);
    for (QComboBox *box : {m_matrix, m_preset})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &FontTableWindow::remake);
    connect(m_swapBits, &QCheckBox::toggled, this, &FontTableWindow::remake);
    connect(m_copy, &QPushButton::clicked, this, &FontTableWindow::copyClicked);
    connect(m_save, &QPushButton::clicked, this, &FontTableWindow::saveClicked);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

// Places the controls made by buildControls() and returns the whole as one widget for the window's
// layout. The controls get their parents here, when the layouts holding them are set on a widget,
// and are deleted with the window from then on.
QWidget *FontTableWindow::buildLayout()
{
    auto *fontBox = group("fraFont", QStringLiteral("Font"));
    auto *font = new QHBoxLayout(fontBox);
    font->addWidget(m_fontName, 1);
    font->addWidget(m_chooseFont);
    font->addWidget(m_fontFileButton);
    font->addLayout(labelled(buddyLabel("lblFontSize", "Size (px)", m_size), m_size));

    auto *charactersBox = group("fraCharacters", QStringLiteral("Characters"));
    auto *characters = new QGridLayout(charactersBox);
    characters->addWidget(m_byRanges, 0, 0);
    characters->addWidget(m_ranges, 0, 1);
    characters->addWidget(m_byText, 1, 0);
    characters->addWidget(m_charactersText, 1, 1);

    auto *glyphsBox = group("fraGlyphs", QStringLiteral("Glyphs"));
    auto *glyphs = new QGridLayout(glyphsBox);
    glyphs->addWidget(m_fixed, 0, 0);
    glyphs->addWidget(buddyLabel("lblFixedWidth", "Width", m_fixedWidth), 0, 1);
    glyphs->addWidget(m_fixedWidth, 0, 2);
    glyphs->addWidget(m_proportional, 1, 0);
    glyphs->addWidget(buddyLabel("lblGlyphHeight", "Glyph height", m_glyphHeight), 0, 3);
    glyphs->addWidget(m_glyphHeight, 0, 4);
    glyphs->addWidget(buddyLabel("lblBaseline", "Baseline row", m_baseline), 1, 3);
    glyphs->addWidget(m_baseline, 1, 4);

    auto *outputBox = group("fraTableOutput", QStringLiteral("Output"));
    auto *output = new QGridLayout(outputBox);
    output->addWidget(buddyLabel("lblFontMatrix", "Byte matrix", m_matrix), 0, 0);
    output->addWidget(m_matrix, 0, 1);
    output->addWidget(buddyLabel("lblFontPreset", "Preset", m_preset), 1, 0);
    output->addWidget(m_preset, 1, 1);
    output->addWidget(buddyLabel("lblFontPerLine", "Bytes per line", m_perLine), 0, 2);
    output->addWidget(m_perLine, 0, 3);
    output->addWidget(buddyLabel("lblTableName", "Table name", m_tableName), 1, 2);
    output->addWidget(m_tableName, 1, 3);
    output->addWidget(m_swapBits, 2, 1);

    auto *options = new QVBoxLayout;
    for (QGroupBox *box : {fontBox, charactersBox, glyphsBox, outputBox})
        options->addWidget(box);

    auto *previews = new QVBoxLayout;
    previews->addLayout(options);
    // The glyph sheet takes the height left over by the options and the status line, and so
    // decides how many glyphs fit in a row.
    previews->addWidget(m_glyphView, 1);
    previews->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *textSide = new QVBoxLayout;
    textSide->addWidget(m_text, 1);
    textSide->addLayout(labelled(buddyLabel("lblSample", "Sample text", m_sample), m_sample));
    textSide->addWidget(m_sampleView);
    textSide->addLayout(buttons);

    // The choices and previews beside the text, the border between them the user's.
    auto *left = new QWidget;
    left->setLayout(previews);
    // The window's own layout already leaves a margin around the splitter; a second one on each
    // side would only take room from the contents.
    previews->setContentsMargins(0, 0, 0, 0);
    auto *right = new QWidget;
    right->setLayout(textSide);
    textSide->setContentsMargins(0, 0, 0, 0);
    auto *whole = named(new QSplitter, "splFontTable");
    whole->addWidget(left);
    whole->addWidget(right);
    // Neither side can be dragged down to nothing, which would hide its controls with little sign
    // of where they went.
    whole->setChildrenCollapsible(false);
    // 560 and 620 add up to the 1180 pixels the constructor gives the window. At another width the
    // splitter shares the room out in that proportion.
    whole->setSizes({560, 620});
    return whole;
}

// Opens the dialog on the present family, style and size, then turns the answer into the family
// and style names that fontChanged() looks up. Cancelling changes nothing.
void FontTableWindow::chooseFontClicked()
{
    QFont current(m_family);
    if (!m_style.isEmpty())
        current.setStyleName(m_style);
    current.setPixelSize(m_size->value());
    const std::optional<QFont> chosen = m_fontFiles.showFont(this, current);
    if (!chosen)
        return;
    // The dialog's own face: its raw font names the family and style the toolkit
    // draws, which is what the command line's --font FAMILY:STYLE takes.
    QFont face = *chosen;
    // Without merging, the toolkit does not fill in characters from other fonts, so the names read
    // from the raw font belong to the face that was chosen.
    face.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    const QRawFont raw = QRawFont::fromFont(face);
    // fontChanged() prefers a file to a family, so a file left here would win over the font just
    // chosen.
    m_fontFile.clear();
    // When the toolkit has no raw font for the choice, the names as the dialog gave them are used.
    m_family = raw.isValid() ? raw.familyName() : chosen->family();
    m_style = raw.isValid() ? raw.styleName() : chosen->styleName();
    // A font sized in points has a pixelSize() of -1, so its size is taken from the font the
    // system resolves: 10 points at 96 dots per inch are 10 * 96 / 72, about 13 pixels.
    const int pixels =
        chosen->pixelSize() > 0 ? chosen->pixelSize() : QFontInfo(*chosen).pixelSize();
    // A changed size would call fontChanged() by its signal and the line below would load the font
    // again; an unchanged size would send no signal at all. Blocking it and calling once covers
    // both. The box also holds the size to its own range, and fontChanged() reads it from there.
    const QSignalBlocker quiet(m_size);
    m_size->setValue(pixels);
    fontChanged();
}

void FontTableWindow::fontFileClicked()
{
    const QString path = m_fontFiles.showOpen(this, keys::kFontFileFolder);
    if (path.isEmpty())
        return;
    // The family and style stay as they were: they are what the font dialog opens on next time,
    // and what is drawn if the file is gone at the next start.
    m_fontFile = path;
    fontChanged();
}

// Loads the font at the present size from m_fontFile, or from the family and style when that is
// empty, and then remakes the table. A font that fails to load is kept as its error, which
// remake() shows in the status line.
void FontTableWindow::fontChanged()
{
    const QString file = QFileInfo(m_fontFile).fileName();
    m_font = file.isEmpty() ? fonts::fontOfFamily(m_family, m_style, m_size->value())
                            : fonts::fontOfFile(m_fontFile, m_size->value());
    if (!m_font->ok() && !file.isEmpty()) // the library's message names no file
        m_font = common::Status::failure(QStringLiteral("%1: %2").arg(file, m_font->error()));
    const QString name = m_font->ok() ? m_font->value().description() : QString();
    // Both texts go in with one arg() call, so a "%2" inside a font's name is left as it is and
    // not replaced by the file name.
    m_fontName->setText(file.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, file));
    m_fontName->setAccessibleName(QStringLiteral("Font: ") + m_fontName->text());
    remake();
}

// Collects the controls' state for makeFontTable(). Ranges that do not parse leave the characters
// empty without a word; remake() asks characterError() first and does not come here when there is
// an error.
convert::FontTableOptions FontTableWindow::options() const
{
    convert::FontTableOptions o;
    if (m_byText->isChecked()) {
        o.characters = convert::charactersOfText(m_charactersText->text());
    } else if (const auto codes = convert::parseCharacterRanges(m_ranges->text()); codes.ok()) {
        o.characters = codes.value();
    }
    o.proportional = m_proportional->isChecked();
    o.fixedWidth = m_fixedWidth->value();
    o.glyphHeight = m_glyphHeight->value();
    o.baseline = m_baseline->value();
    o.horizontal = m_matrix->currentIndex() == 1;
    o.swapBits = m_swapBits->isChecked();
    // A combo box with nothing chosen has index -1, which would become a huge number as
    // std::size_t; it counts as the first preset instead.
    o.preset =
        convert::kFontTablePresets[std::size_t(std::max(0, m_preset->currentIndex()))].preset;
    o.perLine = m_perLine->value();
    o.tableName = m_tableName->text();
    return o;
}

// Empty means the characters can be used. In range mode it relies on a successful parse having an
// empty error text; options() then parses the same text again for the codes.
QString FontTableWindow::characterError() const
{
    if (m_byText->isChecked())
        return m_charactersText->text().isEmpty() ? QStringLiteral("no characters given")
                                                  : QString();
    return convert::parseCharacterRanges(m_ranges->text()).error();
}

// Rebuilds everything that depends on the choices, from the enabled state of the fields to the
// status line. It takes no argument and keeps nothing from the run before, so it may be called
// after whatever change, and repeatedly.
void FontTableWindow::remake()
{
    m_fixedWidth->setEnabled(m_fixed->isChecked());
    m_ranges->setEnabled(m_byRanges->isChecked());
    m_charactersText->setEnabled(m_byText->isChecked());
    // The first reason found stays: the font, then the characters, then the making of the table.
    // An empty text means success from here to the end.
    QString why;
    if (!m_font || !m_font->ok())
        why = m_font ? m_font->error() : QStringLiteral("no font");
    else if (const QString error = characterError(); !error.isEmpty())
        why = QStringLiteral("Characters: ") + error;
    // With a reason against it, m_table becomes an empty table and does not stay the last good
    // one. The text and the previews are then cleared along with it, and nothing outdated stands
    // beside the error.
    m_table =
        why.isEmpty() ? convert::makeFontTable(m_font->value(), options()) : convert::FontTable{};
    if (why.isEmpty())
        why = m_table.status.error();
    m_text->setPlainText(m_table.text);
    m_copy->setEnabled(why.isEmpty());
    m_save->setEnabled(why.isEmpty());
    const convert::GlyphSet &glyphs = m_table.glyphs;
    // The glyphs are new even if as many fit in a row as before. Setting 0 makes showGlyphSheet()
    // see a difference and draw; without it the old sheet would stay.
    m_glyphsPerRow = 0;
    showGlyphSheet();
    const convert::SampleLine sample = convert::sampleLine(glyphs, m_sample->text());
    m_sampleView->showFace(lcdFace(sample.picture, QImage(), kColours), kColours);
    // Returns only after both previews and the buttons have been brought up to date, so a failure
    // changes them too. The figures below would say nothing about a table that was not made.
    if (!why.isEmpty()) {
        showStatus(why);
        return;
    }
    int widest = 0;
    for (const convert::Glyph &g : glyphs.glyphs)
        widest = std::max(widest, g.picture.width());
    // The markers are numbered, so the same three values serve both wordings: 95 glyphs, height 16
    // and width 8 give "95 glyphs of 8 x 16 pixels". The byte count is filled into its own text
    // before the two are joined; at 16 bytes a glyph that is ", 1520 bytes".
    QStringList status{(m_proportional->isChecked()
                            ? QStringLiteral("%1 glyphs %2 pixels high, up to %3 wide")
                            : QStringLiteral("%1 glyphs of %3 x %2 pixels"))
                           .arg(glyphs.glyphs.size())
                           .arg(glyphs.height)
                           .arg(widest) +
                       QStringLiteral(", %1 bytes").arg(m_table.bytes)};
    QList<char32_t> missing;
    // A glyph the font has adds an empty list, which appends nothing, so only the missing codes
    // are gathered, in the table's order.
    for (const convert::Glyph &g : glyphs.glyphs)
        missing << (g.missing ? QList<char32_t>{g.code} : QList<char32_t>{});
    if (!missing.isEmpty())
        status << QStringLiteral("not in the font: %1").arg(convert::rangeText(missing));
    status << glyphs.warnings; // a size the font lacks, ink cut off by the width
    if (!sample.notInTable.isEmpty())
        status << QStringLiteral("the sample's %1 not in the table")
                      .arg(convert::rangeText(sample.notInTable));
    showStatus(status.join(QLatin1String("; ")));
}

// Draws the glyph sheet for the view's present size. remake() calls it for a new table,
// eventFilter() when the view is resized; in the second case it draws again only if the number of
// glyphs in a row changes, so dragging the border does not redraw the sheet at each step.
void FontTableWindow::showGlyphSheet()
{
    const convert::GlyphSet &glyphs = m_table.glyphs;
    const int across = glyphsPerRowFor(glyphs, m_glyphView->rect(), kGlyphsPerRow);
    if (across == m_glyphsPerRow)
        return;
    m_glyphsPerRow = across;
    m_glyphView->showFace(glyphSheetFace(glyphs, kColours, across), kColours);
}

bool FontTableWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The view's rect() already has the new size when its resize event arrives, so the sheet can
    // be laid out at once. The event is not held back: the view still gets it for its own work.
    if (watched == m_glyphView && event->type() == QEvent::Resize)
        showGlyphSheet();
    return QWidget::eventFilter(watched, event);
}

// The accessible name is set along with the text, so assistive technology reads the present status
// and not an earlier one.
void FontTableWindow::showStatus(const QString &status)
{
    m_status->setText(status);
    m_status->setAccessibleName(status);
}

// Copy is enabled only after a table was made, so the text here is that of the last successful
// remake(), the same that m_text shows.
void FontTableWindow::copyClicked()
{
    m_host.setClipboardText(m_table.text);
}

void FontTableWindow::saveClicked()
{
    const QString path = m_saveFiles.showSave(this, keys::kFontTableFolder);
    if (path.isEmpty())
        return;
    // The text goes out as UTF-8. A failed write is reported in a message and leaves m_table
    // alone, so the user can save again under another name.
    if (const common::Status written = common::writeFileAtomically(path, m_table.text.toUtf8());
        !written.ok())
        m_host.message(this, QStringLiteral("File Save Error - ") + written.error());
}

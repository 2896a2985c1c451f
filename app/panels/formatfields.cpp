/*
 * Collects the texts that go around converted bytes and keeps the preset box in step with them.
 * Choosing a preset fills the four boxes through fillFromPreset(); typing goes through
 * textEdited(), which falls back to "Custom" once the boxes differ from the preset's texts. Both
 * paths share m_preset, and m_filling tells them apart. The picture name and LCD size feed
 * presetForm(), so sourceForm(), put together on demand, can change without typing.
 */
#include "app/panels/formatfields.h"

#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "common/choicelist.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {
// The bytes per line are not compared, so changing them leaves the preset chosen.
bool sameTexts(const convert::OutputFormat &a, const convert::OutputFormat &b)
{
    return a.format == b.format && a.delimiter == b.delimiter && a.header == b.header &&
           a.footer == b.footer;
}

// Item 0 of the box is "Custom"; item i + 1 is preset i of the table.
int itemOf(std::optional<convert::SourcePreset> preset)
{
    // An empty preset stops the loop before its first round and gives 0, as does a preset the
    // table lacks. A preset at index 2 gives item 3.
    for (std::size_t i = 0; preset && i < convert::kSourcePresets.size(); ++i) {
        if (convert::kSourcePresets[i].preset == *preset)
            return int(i) + 1;
    }
    return 0;
}
} // namespace

FormatFields::FormatFields(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormatFields"));
    m_header = lineEdit("txthead", "", "Header");
    m_format = lineEdit("txtfrmt", "", "Format");
    m_footer = lineEdit("txtfoot", "", "Footer");
    m_delimiter = lineEdit("txtDelim", "", "Delimiter");
    m_presets = named(new QComboBox, "cboPreset", QStringLiteral("Preset"));
    m_presets->addItem(QString::fromLatin1(convert::kCustomPresetCaption));
    m_presets->addItems(
        common::textsOf(convert::kSourcePresets, &convert::SourcePresetChoice::caption));
    m_perLine = named(new QSpinBox, "spnPerLine", QStringLiteral("Bytes per line"));
    m_perLine->setRange(0, kMaxPerLine);
    m_perLine->setSpecialValueText(QStringLiteral("One line"));
    explain(m_header, QStringLiteral("Text before all the bytes, such as const unsigned char "
                                     "logo[] = {"));
    explain(m_format, QStringLiteral("Text before every byte, such as 0x; empty for the PIC"));
    explain(m_footer, QStringLiteral("Text after all the bytes, such as };"));
    explain(m_delimiter,
            QStringLiteral("Text between the bytes, such as a comma and a blank; empty "
                           "for the PIC"));
    explain(m_presets,
            QStringLiteral("Fill Header, Format, Delimiter and Footer for a language, as "
                           "tavrel-convert --preset does; Custom keeps your own"));
    explain(m_perLine, QStringLiteral("A new line after this many bytes; One line keeps them all "
                                      "on one, as the PIC needs"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(labelled(label("Label3", "Header"), m_header), 0, 0);
    layout->addLayout(labelled(label("lblfrmt", "Format"), m_format), 0, 1);
    layout->addLayout(labelled(label("Label5", "Footer"), m_footer), 1, 0);
    layout->addLayout(labelled(label("Label6", "Delimiter"), m_delimiter), 1, 1);
    layout->addLayout(labelled(label("lblPreset", "Preset"), m_presets), 2, 0);
    layout->addLayout(labelled(label("lblPerLine", "Bytes per line"), m_perLine), 2, 1);
    // Connected after the boxes are filled: the first addItem() moves the combo box from -1 to 0,
    // which would otherwise already run presetChosen().
    for (QLineEdit *box : {m_header, m_format, m_footer, m_delimiter})
        connect(box, &QLineEdit::textChanged, this, &FormatFields::textEdited);
    connect(m_presets, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FormatFields::presetChosen);
    connect(m_perLine, qOverload<int>(&QSpinBox::valueChanged), this, &FormatFields::changed);
}

convert::OutputFormat FormatFields::format() const
{
    // The order is format, delimiter, header, footer, not that of the boxes on screen. All four
    // are strings, so a swap would still compile.
    return {m_format->text(), m_delimiter->text(), m_header->text(), m_footer->text()};
}

bool FormatFields::hasByteTexts() const
{
    return !m_format->text().isEmpty() || !m_delimiter->text().isEmpty();
}

int FormatFields::perLine() const
{
    return m_perLine->value();
}

convert::SourceForm FormatFields::presetForm(convert::SourcePreset preset) const
{
    return convert::presetFormFor(preset, m_pictureName, m_lcdWidth, m_lcdHeight);
}

convert::SourceForm FormatFields::sourceForm() const
{
    convert::SourceForm form;
    if (m_preset)
        form = presetForm(*m_preset);
    else
        form.texts = format();
    // Set after the branch, so the spin box overrides the line length the preset's form brings
    // along.
    form.perLine = perLine();
    return form;
}

void FormatFields::presetChosen(int item)
{
    // Item -1, a combo box with no selection, counts as "Custom" too.
    if (item <= 0 || item > int(convert::kSourcePresets.size())) {
        m_preset.reset(); // "Custom": the boxes stay as they are
    } else {
        m_preset = convert::kSourcePresets[std::size_t(item - 1)].preset;
        fillFromPreset();
        // A preset without a line length leaves the spin box alone. The blocker keeps valueChanged
        // from emitting changed() here, before layoutChosen(); the one at the end covers the whole
        // choice.
        if (const int perLine = convert::presetForm(*m_preset).perLine; perLine > 0) {
            const QSignalBlocker quiet(m_perLine);
            m_perLine->setValue(perLine);
        }
        if (const convert::PresetLayout layout = convert::presetLayout(*m_preset); layout.fixed)
            emit layoutChosen(layout.horizontal, layout.swapBits);
    }
    emit changed();
}

void FormatFields::fillFromPreset()
{
    // setTexts() changes one box after another, and the mix of old and new texts in between
    // matches no preset. Without the flag textEdited() would reset m_preset halfway. The caller
    // must have set m_preset.
    m_filling = true;
    setTexts(convert::fieldTexts(presetForm(*m_preset)));
    m_filling = false;
    // A long header shows from its start, as it would after typing it and pressing Home.
    for (QLineEdit *box : {m_header, m_format, m_delimiter, m_footer})
        box->setCursorPosition(0);
}

void FormatFields::textEdited()
{
    if (!m_filling) {
        // An edit that leaves the preset's texts makes the texts the user's own.
        if (m_preset && !sameTexts(format(), convert::fieldTexts(presetForm(*m_preset))))
            showPreset(std::nullopt);
        emit changed();
    }
}

void FormatFields::setPictureName(const QString &baseName)
{
    // Stored before the refill, because presetForm() reads it.
    m_pictureName = baseName.isEmpty() ? QString::fromLatin1(convert::kDefaultArrayName) : baseName;
    if (m_preset && convert::presetNamesPicture(*m_preset)) {
        fillFromPreset();
        emit changed();
    }
}

void FormatFields::setLcdSize(int width, int height)
{
    if (width == m_lcdWidth && height == m_lcdHeight)
        return;
    m_lcdWidth = width;
    m_lcdHeight = height;
    // The boxes are not refilled; sourceForm() picks up the new size when next asked.
    if (m_preset)
        emit changed(); // the preset's lines name the size
}

void FormatFields::setTexts(const convert::OutputFormat &texts)
{
    m_header->setText(texts.header);
    m_format->setText(texts.format);
    m_delimiter->setText(texts.delimiter);
    m_footer->setText(texts.footer);
}

void FormatFields::showPreset(std::optional<convert::SourcePreset> preset)
{
    if (preset && !sameTexts(format(), convert::fieldTexts(presetForm(*preset))))
        preset.reset();
    m_preset = preset;
    // Without the blocker, moving to "Custom" would run presetChosen() and emit changed() a second
    // time, after textEdited()'s own.
    const QSignalBlocker quiet(m_presets);
    m_presets->setCurrentIndex(itemOf(preset));
}

void FormatFields::choosePreset(std::optional<convert::SourcePreset> preset)
{
    const int item = itemOf(preset);
    {
        // The signal is blocked and presetChosen() called directly, so it runs exactly once, even
        // when the box already shows this item and would send no signal.
        const QSignalBlocker quiet(m_presets);
        m_presets->setCurrentIndex(item);
    }
    presetChosen(item);
}

void FormatFields::setPerLine(int bytes)
{
    // The spin box clamps to its range: 300 becomes 256, and a negative number becomes 0, one
    // line.
    m_perLine->setValue(bytes);
}

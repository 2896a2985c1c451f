// What the Font Table keeps between runs: its place and every choice but the byte
// matrix, which follows the main window's.
#include "app/fonttable/fonttablewindow.h"

#include "app/settings/settingskeys.h"
#include "app/settings/storedvalues.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>

#include <initializer_list>
#include <vector>

// Runs in the constructor after buildControls() and before the first fontChanged(). The controls
// must exist with their ranges and preset items by then, and a choice with no kept value simply
// stays as buildControls() set it.
void FontTableWindow::restoreSettings()
{
    const QSettings &s = m_host.settings();
    // The controls are set quietly: the table is made once, after all of them.
    std::vector<QSignalBlocker> quiet;
    // Both buttons of each option pair are blocked, since ticking one unticks the other and either
    // toggle would call remake(). The blockers last until the function returns. A vector that
    // grows moves them, and a moved-from blocker unblocks nothing.
    for (QObject *control : std::initializer_list<QObject *>{
             m_size, m_fixedWidth, m_glyphHeight, m_baseline, m_perLine, m_ranges, m_charactersText,
             m_tableName, m_sample, m_byRanges, m_byText, m_fixed, m_proportional, m_preset})
        quiet.emplace_back(control);
    // An empty family counts as none kept, so the system's fixed font chosen in the constructor
    // stays. The style is read only together with its family, as it means nothing for another one.
    if (const auto family = stored::text(s, keys::kFontTableFamily); family && !family->isEmpty()) {
        m_family = *family;
        m_style = stored::text(s, keys::kFontTableStyle).value_or(QString());
    }
    // A kept font file that is no longer a regular file (a device, a FIFO, a folder put
    // in its place, or a file edited in) is not read: the family is drawn instead.
    if (const auto file = stored::text(s, keys::kFontTableFile); file && QFileInfo(*file).isFile())
        m_fontFile = *file;
    // The limits come from the box itself, so the automatic values are in range too: for
    // m_baseline, whose minimum is -1, a kept -1 is accepted and shows as "Font's".
    const auto number = [&](QSpinBox *box, const char *key) {
        if (const auto n = stored::number(s, key, box->minimum(), box->maximum()))
            box->setValue(*n);
    };
    number(m_size, keys::kFontTableSize);
    number(m_fixedWidth, keys::kFontTableFixedWidth);
    number(m_glyphHeight, keys::kFontTableHeight);
    number(m_baseline, keys::kFontTableBaseline);
    number(m_perLine, keys::kFontTablePerLine);
    // Unlike the family, a text is not tested for being empty: a field the user cleared can come
    // back cleared instead of with its starting text.
    const auto text = [&](QLineEdit *box, const char *key) {
        if (const auto t = stored::text(s, key))
            box->setText(*t);
    };
    text(m_ranges, keys::kFontTableRanges);
    text(m_charactersText, keys::kFontTableText);
    text(m_tableName, keys::kFontTableName);
    text(m_sample, keys::kFontTableSample);
    // Ranges and Fixed width are ticked from the start, so only a kept true has anything to change
    // here and below.
    if (stored::flag(s, keys::kFontTableByText).value_or(false))
        m_byText->setChecked(true);
    if (stored::flag(s, keys::kFontTableProportional).value_or(false))
        m_proportional->setChecked(true);
    // The index fits the combo box because buildControls() filled it from this same table, in the
    // same order.
    if (const auto preset =
            stored::choiceIndex(s, keys::kFontTablePreset, convert::kFontTablePresets))
        m_preset->setCurrentIndex(*preset);
    if (const auto geometry = stored::bytes(s, keys::kFontTableGeometry))
        restoreGeometry(*geometry);
}

// The counterpart of restoreSettings(): a key written here has to be read there in the same form.
// The family and style are written even while a font file is in use, so that they can serve when
// the file is gone at the next start.
void FontTableWindow::keepSettings()
{
    QSettings &s = m_host.settings();
    s.setValue(QLatin1String(keys::kFontTableGeometry), saveGeometry());
    s.setValue(QLatin1String(keys::kFontTableFamily), m_family);
    s.setValue(QLatin1String(keys::kFontTableStyle), m_style);
    s.setValue(QLatin1String(keys::kFontTableFile), m_fontFile);
    s.setValue(QLatin1String(keys::kFontTableSize), m_size->value());
    s.setValue(QLatin1String(keys::kFontTableRanges), m_ranges->text());
    s.setValue(QLatin1String(keys::kFontTableByText), m_byText->isChecked());
    s.setValue(QLatin1String(keys::kFontTableText), m_charactersText->text());
    s.setValue(QLatin1String(keys::kFontTableProportional), m_proportional->isChecked());
    s.setValue(QLatin1String(keys::kFontTableFixedWidth), m_fixedWidth->value());
    s.setValue(QLatin1String(keys::kFontTableHeight), m_glyphHeight->value());
    s.setValue(QLatin1String(keys::kFontTableBaseline), m_baseline->value());
    stored::keepChoice(s, keys::kFontTablePreset, convert::kFontTablePresets,
                       m_preset->currentIndex());
    s.setValue(QLatin1String(keys::kFontTablePerLine), m_perLine->value());
    s.setValue(QLatin1String(keys::kFontTableName), m_tableName->text());
    s.setValue(QLatin1String(keys::kFontTableSample), m_sample->text());
}

// Closing the window hides it, so Escape, the Close button and the window frame all lead here
// without a separate step for saving.
void FontTableWindow::hideEvent(QHideEvent *event)
{
    keepSettings();
    QWidget::hideEvent(event);
}

// What the main window remembers of the user between runs: always its size and place,
// the preset with the four format texts, the bytes per line and the handshake with the
// PIC; with "Start With My Last Settings" ticked also the workspace settings of the last
// run. Without that tick the start is the program's own.
#include "app/host/host.h"
#include "app/mainwindow.h"
#include "app/panels/bytematrixpanel.h"
#include "app/panels/canvaspanel.h"
#include "app/panels/formatfields.h"
#include "app/panels/picsettingspanel.h"
#include "app/panels/portpanel.h"
#include "app/panels/transmitpanel.h"
#include "app/preview/previewwindow.h"
#include "app/settings/lastsettings.h"
#include "app/settings/settingskeys.h"
#include "app/settings/storedvalues.h"
#include "common/choicelist.h"

#include <QAction>
#include <QSettings>

namespace {
// The names the settings keep a preset by: "custom", then the presets' own.
QStringList presetNames()
{
    return QStringList(QString::fromLatin1(convert::kCustomPresetName)) +
           common::textsOf(convert::kSourcePresets, &convert::SourcePresetChoice::name);
}

QString presetName(std::optional<convert::SourcePreset> preset)
{
    for (const convert::SourcePresetChoice &c : convert::kSourcePresets) {
        if (preset == c.preset)
            return QString::fromLatin1(c.name);
    }
    return QString::fromLatin1(convert::kCustomPresetName);
}
} // namespace

void MainWindow::restoreSettings()
{
    const QSettings &s = m_host.settings();
    const bool withLast = stored::flag(s, keys::kStartWithLast).value_or(false);
    m_startWithLast->setChecked(withLast);
    if (withLast) {
        startWithLast(readLastSettings(s));
    } else {
        // The texts as they were left, with or without a preset.
        const convert::OutputFormat now = m_format->format();
        m_format->setTexts({stored::text(s, keys::kFormat).value_or(now.format),
                            stored::text(s, keys::kDelimiter).value_or(now.delimiter),
                            stored::text(s, keys::kHeader).value_or(now.header),
                            stored::text(s, keys::kFooter).value_or(now.footer)});
    }
    // A preset comes back with its own texts (the C array named after the picture, when
    // the last settings bring its name back); "Custom" keeps the texts as they were.
    std::optional<convert::SourcePreset> preset;
    if (const std::optional<int> i = stored::indexOf(s, keys::kPreset, presetNames()); i && *i > 0)
        preset = convert::kSourcePresets[std::size_t(*i - 1)].preset;
    m_format->choosePreset(preset);
    m_format->setPerLine(
        stored::number(s, keys::kPerLine, 0, FormatFields::kMaxPerLine).value_or(0));

    QAction *handshake = m_transmit->handshakeAction();
    handshake->setChecked(stored::flag(s, keys::kHandshake).value_or(false));

    const std::optional<QByteArray> geometry = stored::bytes(s, keys::kWindowGeometry);
    if (!geometry || !restoreGeometry(*geometry))
        resize(startSize());

    // From here on every change is kept.
    connect(m_startWithLast, &QAction::toggled, this, &MainWindow::startWithLastToggled);
    connect(m_format, &FormatFields::changed, this, &MainWindow::keepOutputChoices);
    connect(handshake, &QAction::toggled, this, [this](bool ticked) {
        m_host.settings().setValue(QLatin1String(keys::kHandshake), ticked);
    });
}

void MainWindow::startWithLast(const LastSettings &last)
{
    if (last.sizeIndex)
        m_canvas->startWithSize(*last.sizeIndex);
    else if (last.otherSize)
        m_canvas->startWithOtherSize(last.otherSize->width(), last.otherSize->height());
    if (last.horizontal)
        m_matrix->chooseHorizontal(*last.horizontal);
    if (last.swapBits)
        m_matrix->setSwapBits(*last.swapBits);
    const convert::OutputFormat now = m_format->format();
    m_format->setTexts({last.format.value_or(now.format), last.delimiter.value_or(now.delimiter),
                        last.header.value_or(now.header), last.footer.value_or(now.footer)});
    if (last.pictureName)
        m_format->setPictureName(*last.pictureName);
    if (last.waitChar)
        m_pic->setWaitText(*last.waitChar);
    if (last.picBuffer)
        m_pic->choosePicBuffer(*last.picBuffer);
    if (last.picDelay)
        m_pic->choosePicDelay(*last.picDelay);
    if (last.transmitDelay)
        m_pic->setTransmitDelayText(*last.transmitDelay);
    if (last.port)
        m_port->choosePort(*last.port);
    if (last.portSettings)
        m_port->chooseSettings(*last.portSettings);
}

LastSettings MainWindow::lastSettings() const
{
    LastSettings last;
    if (m_canvas->otherSizeChosen())
        last.otherSize = QSize(m_canvas->lcdWidth(), m_canvas->lcdHeight());
    else
        last.sizeIndex = m_canvas->sizeIndex();
    last.horizontal = m_matrix->horizontal();
    last.swapBits = m_matrix->swapBits();
    const convert::OutputFormat texts = m_format->format();
    last.header = texts.header;
    last.format = texts.format;
    last.delimiter = texts.delimiter;
    last.footer = texts.footer;
    last.pictureName = m_format->pictureName();
    last.waitChar = m_pic->waitChar();
    last.picBuffer = m_pic->picBuffer();
    last.picDelay = m_pic->picDelay();
    last.transmitDelay = m_pic->transmitDelayText();
    last.port = m_port->portNumber();
    last.portSettings = m_port->settingsText();
    return last;
}

void MainWindow::keepSettings()
{
    QSettings &s = m_host.settings();
    s.setValue(QLatin1String(keys::kWindowGeometry), saveGeometry());
    if (m_startWithLast->isChecked())
        keepLastSettings(s, lastSettings());
    else
        forgetLastSettings(s);
    if (m_preview)
        m_preview->keepSettings();
    s.sync();
}

void MainWindow::keepOutputChoices()
{
    QSettings &s = m_host.settings();
    s.setValue(QLatin1String(keys::kPreset), presetName(m_format->preset()));
    s.setValue(QLatin1String(keys::kPerLine), m_format->perLine());
    const convert::OutputFormat texts = m_format->format();
    s.setValue(QLatin1String(keys::kHeader), texts.header);
    s.setValue(QLatin1String(keys::kFormat), texts.format);
    s.setValue(QLatin1String(keys::kDelimiter), texts.delimiter);
    s.setValue(QLatin1String(keys::kFooter), texts.footer);
}

void MainWindow::startWithLastToggled(bool ticked)
{
    m_host.settings().setValue(QLatin1String(keys::kStartWithLast), ticked);
}

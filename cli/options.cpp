/*
 * Turns the program's arguments into a filled set of options, or into ready text for the help, the
 * version or a usage error. parseCommandLine rewrites --fixed W, lets Qt split the words and then
 * runs the read functions, which copy values from the Parser into the Options and throw UsageError
 * at the first bad one. A font table run is settled first and skips the picture functions. Those
 * keep a set order, because later ones test what earlier ones stored: picture settings, source
 * text, PIC text, then files and jobs. No conversion or sending is started here.
 */
#include "options.h"

#include "common/characters.h"
#include "common/choicelist.h"
#include "common/filenames.h"
#include "common/fontload.h"
#include "common/lcdsizes.h"
#include "convert/byteconvert.h"
#include "convert/fontcharacters.h"
#include "link/picprotocol.h"
#include "link/serialport.h"
#include "link/transmitdelay.h"
#include "link/waittext.h"
#include "outputs.h"
#include "picture/decodechild.h"
#include "picture/importchoices.h"
#include "picture/onebit.h"
#include "usagenotes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QThread>

#include <optional>

namespace cli {

namespace {

// Bounds both a given --jobs and the default, which readRunOptions takes from the number of cores
// and clamps to this value.
constexpr int kMaxJobs = 1024;
// 3,600,000 ms is one hour.
constexpr int kMaxTimeLimitMs = 3'600'000;
// 1,048,576 MB is 1024 times 1024 MB, one terabyte in binary units.
constexpr int kMaxMemoryLimitMb = 1'048'576;
constexpr int kMaxPerLine = 1'000'000;
// The largest address of four decimal digits; addressFrom takes 0 up to and including it.
constexpr int kMaxAddress = 9999;

// Carries the reason for a refusal from inside the read functions to the one catch in
// parseCommandLine, so the functions between them need no error results. The text must be complete
// when thrown: the catch adds just the program's name and the hint at --help.
class UsageError
{
public:
    explicit UsageError(QString what) : m_what(std::move(what)) {}
    const QString &what() const { return m_what; }

private:
    QString m_what;
};

// The names of a table of choices, as the command line takes them.
template <typename Table> QStringList namesOf(const Table &table)
{
    using Entry = std::decay_t<decltype(*std::begin(table))>;
    // Works for any table whose entries have a name member, since the entry type is taken from the
    // table itself. The names keep the table's order.
    return common::textsOf(table, &Entry::name);
}

// Taken from kLcdSizes, so a size added to that table appears in the --size help and in the
// refusal of readPicOptions without a change here.
QStringList sizeLabels()
{
    return common::textsOf(common::kLcdSizes, &common::LcdGeometry::label);
}

// How the help offers the values of a table: "a, b or c (default b)".
QString offered(const QStringList &choices, const QString &byDefault)
{
    // Both texts go in with one arg call, so a percent sign in the choices is not mistaken for the
    // place of the default.
    return QStringLiteral("%1 (default %2)").arg(common::choiceList(choices), byDefault);
}

QString offeredNumbers(const QList<int> &values, int byDefault)
{
    return offered(common::numberTexts(values), QString::number(byDefault));
}

// The default is read from a fresh ImportOptions, the same source readPictureOptions falls back
// to, so the help cannot drift from what a run without --fit uses.
QString fitHelp()
{
    QStringList fits;
    // helpNote may be null; the name then stands alone, without empty brackets.
    for (const picture::FitChoice &c : picture::kFitChoices)
        fits << (c.helpNote ? QStringLiteral("%1 (%2)").arg(QLatin1String(c.name),
                                                            QLatin1String(c.helpNote))
                            : QString::fromLatin1(c.name));
    return QStringLiteral("How a picture of another size reaches the LCD: %1.")
        .arg(offered(fits, QLatin1String(picture::choiceOf(picture::ImportOptions().fit).name)));
}

// A number in plain decimal digits with at most one point: 0.25, .25, 1, 10.
std::optional<double> plainDecimal(const QString &text)
{
    // The length limit comes before any parsing: 0.1234567890 has exactly 12 characters and still
    // passes, one more digit is refused.
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    int points = 0;
    for (const QChar c : text) {
        if (c == u'.')
            ++points;
        else if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || points > 1)
        return std::nullopt;
    return v;
}

// Leaves by exception and is marked noreturn, so callers may use an optional's value straight
// after the check that calls this. The option is passed without its dashes, which are added here:
// "size" becomes "--size: ...".
[[noreturn]] void refuse(const QString &option, const QString &why)
{
    throw UsageError(QStringLiteral("--%1: %2").arg(option, why));
}

// Lists the allowed values in the message, so the caller must pass the same choices it tested
// against.
[[noreturn]] void refuseChoice(const QString &option, const QString &value,
                               const QStringList &choices)
{
    refuse(
        option,
        QStringLiteral("\"%1\" is not one of %2").arg(value, choices.join(QStringLiteral(", "))));
}

// The entry of the table that the value names.
template <typename Table>
const auto &chosen(const QString &option, const QString &value, const Table &table)
{
    // The match is exact and case counts, so a value must be spelt as in the table. The result is
    // a reference into the table, not a copy, and the table must outlive its use.
    for (const auto &entry : table) {
        if (value == QLatin1String(entry.name))
            return entry;
    }
    // No return follows, since refuseChoice does not come back.
    refuseChoice(option, value, namesOf(table));
}

// "X,Y": two fractions from 0 to 1 in decimal digits (0.25 or .25, 1, 0).
QPointF cropPosition(const QString &value)
{
    const QStringList parts = value.split(u',');
    // Only the upper limit needs a test, because plainDecimal takes no sign. Both ends are
    // allowed: "1" and "0" pass, "1.01" does not.
    const auto fraction = [](const QString &text) -> std::optional<double> {
        const std::optional<double> v = plainDecimal(text);
        if (!v || *v > 1)
            return std::nullopt;
        return v;
    };
    // The count of parts is tested before they are indexed: "0.5" splits into one part and "0,0,1"
    // into three, and both leave x and y empty for the one refusal below.
    const std::optional<double> x = parts.size() == 2 ? fraction(parts[0]) : std::nullopt;
    const std::optional<double> y = parts.size() == 2 ? fraction(parts[1]) : std::nullopt;
    if (!x || !y)
        refuse(QStringLiteral("crop-at"),
               QStringLiteral("\"%1\" is not two fractions from 0 to 1, as 0.5,0.5").arg(value));
    return {*x, *y};
}

// For options that take a few set values. The range given to decimalNumber is just a first sieve
// for whole numbers; membership in the allowed list decides, so a number in between is refused
// with the full list of choices.
int numberFrom(const QString &option, const QString &value, const QList<int> &allowed)
{
    const std::optional<int> v = common::decimalNumber(value, 0, 1'000'000);
    if (!v || !allowed.contains(*v))
        refuseChoice(option, value, common::numberTexts(allowed));
    return *v;
}

QString addressFrom(const QString &option, const QString &value)
{
    // The number is parsed to check it and then dropped; the caller gets the text as it was typed.
    if (!common::decimalNumber(value, 0, kMaxAddress))
        refuse(option, QStringLiteral("\"%1\" is not a start address from 0 to %2 (decimal digits)")
                           .arg(value)
                           .arg(kMaxAddress));
    return value;
}

// Guards the text that marks the start of a chunk. With sending set the rule is stricter, because
// the sender must recognise one character to pause at. readPicOptions calls this for the default
// text as well as for a given one.
void checkWaitText(const QString &wait, bool sending)
{
    // Must come before the hex test: with no characters to look at, allHex would stay true and an
    // empty text would get the wrong reason.
    if (wait.isEmpty())
        refuse(QStringLiteral("wait"), QStringLiteral("the wait text is empty"));
    bool allHex = true;
    for (const QChar c : wait) {
        // Refuses the space and the control characters below it, and everything above the tilde,
        // which covers DEL and all non-ASCII characters.
        if (c.unicode() <= u' ' || c.unicode() > u'~')
            refuse(QStringLiteral("wait"),
                   QStringLiteral("\"%1\" holds a character that is not a visible ASCII "
                                  "character")
                       .arg(wait));
        // One character that is no hex digit is enough to clear the flag for good: "A]" passes
        // this test, "AB" does not.
        allHex = allHex && common::isHexDigit(c);
    }
    if (allHex)
        refuse(QStringLiteral("wait"),
               QStringLiteral("\"%1\" is all hex digits: the PIC could not tell it from the data")
                   .arg(wait));
    // A text such as "]]" may be written with --pic but is refused with --send.
    if (sending && !piclink::pauseCharacter(wait))
        refuse(QStringLiteral("wait"),
               QStringLiteral("\"%1\": --send pauses before a wait text of one character only")
                   .arg(wait));
}

// Holds the Qt parser together with one named member for each option, so the read functions ask by
// member and not by a spelt name. The help texts take their limits and defaults from the same
// constants and structs the read functions use. A new option needs a member here, an entry in the
// constructor, a reader, and a place in the lists of idle options where it has no effect.
struct Parser
{
    QCommandLineParser p;
    // Qt's own help option also offers --help-all for the toolkit's options, which the
    // program does not take.
    QCommandLineOption help{{"h", "help"}, "Show this help."};
    QCommandLineOption version{{"v", "version"}, "Show the version."};
    // The first arg fills both %1 places, giving the same limit for width and height.
    QCommandLineOption size{
        {"s", "size"},
        QStringLiteral("LCD size WxH: any from 1x1 to %1x%1 for source text; the PIC (--pic, "
                       "--send) takes %2 (default %3x%4).")
            .arg(common::kMaxFreeSide)
            .arg(common::choiceList(sizeLabels()))
            .arg(ConvertSettings().width)
            .arg(ConvertSettings().height),
        "WxH"};
    QCommandLineOption swapBits{"swap-bits",
                                "The other bit order in every byte: horizontal bytes with the "
                                "left pixel in bit 0 (XBM, u8g2), vertical bytes with the top "
                                "pixel in bit 7. Source text only."};
    QCommandLineOption matrix{{"m", "matrix"},
                              "Byte matrix: vertical (bytes of KS0108) or horizontal (bytes "
                              "of T6963C, SED1330) (default horizontal).",
                              "kind"};
    QCommandLineOption fit{"fit", fitHelp(), "mode"};
    QCommandLineOption threshold{"threshold",
                                 "Grey level 0-256 below which a pixel is black, or auto "
                                 "(the best split of the picture's greys) (default auto).",
                                 "N|auto"};
    QCommandLineOption dither{
        "dither",
        QStringLiteral("Dithering: %1.")
            .arg(offered(namesOf(picture::kDitherChoices),
                         QLatin1String(picture::choiceOf(picture::OneBitOptions().dither).name))),
        "kind"};
    QCommandLineOption invert{"invert", "Swap black and white."};
    QCommandLineOption brightness{
        "brightness",
        QStringLiteral("Make the picture's light brighter, up to %1 (all white), or darker, "
                       "down to %2 (all black), before the threshold or the dither (default 0).")
            .arg(picture::kMaxBrightness)
            .arg(picture::kMinBrightness),
        "N"};
    QCommandLineOption contrast{
        "contrast",
        QStringLiteral("Spread the picture's light from its middle, up to %1 (black or "
                       "white), or draw it together, down to %2 (all the middle grey), before "
                       "the threshold or the dither (default 0).")
            .arg(picture::kMaxContrast)
            .arg(picture::kMinContrast),
        "N"};
    // The limits are written through arg, as the range check in readLightOptions uses the same two
    // constants.
    QCommandLineOption gamma{
        "gamma",
        QStringLiteral("Raise the picture's light to the power 1/G, %1-%2: above 1 the middle "
                       "tones lighter, below 1 darker, before the threshold or the dither "
                       "(default 1).")
            .arg(picture::kMinGamma)
            .arg(picture::kMaxGamma),
        "G"};
    QCommandLineOption tone{
        "tone",
        QStringLiteral("The black a dither gives a grey: light (as much as its light, true "
                       "to the picture) or screen (as its screen value, lighter); for "
                       "floyd-steinberg, bayer4 and bayer8 (default %1).")
            .arg(QLatin1String(picture::choiceOf(picture::OneBitOptions().tone).name)),
        "tone"};
    QCommandLineOption rotate{
        "rotate",
        QStringLiteral("Turn the picture clockwise, after the turn its file asks for and "
                       "before the fit: %1.")
            .arg(offered(namesOf(picture::kRotationChoices),
                         QLatin1String(picture::choiceOf(picture::Rotation::By0).name))),
        "degrees"};
    QCommandLineOption flip{
        "flip",
        QStringLiteral("Mirror the turned picture: %1.")
            .arg(offered(namesOf(picture::kFlipChoices),
                         QLatin1String(picture::choiceOf(picture::Flip::None).name))),
        "way"};
    QCommandLineOption cropAt{"crop-at",
                              "With --fit fill: where the crop lies in the room the picture "
                              "has to spare, as fractions 0-1 across and down: 0,0 keeps the "
                              "top left, 1,1 the bottom right (default 0.5,0.5, the middle).",
                              "X,Y"};
    QCommandLineOption format{"format", "Text before every byte (default empty).", "T"};
    // This and the other text options are passed through common::textOfArgument when read, not
    // used as typed.
    QCommandLineOption delimiter{"delimiter", "Text after every byte (default empty).", "T"};
    QCommandLineOption header{"header", "Text before all bytes (default empty).", "T"};
    QCommandLineOption footer{"footer", "Text after all bytes (default empty).", "T"};
    QCommandLineOption preset{"preset",
                              QStringLiteral("Ready texts for source code: %1 (see below).")
                                  .arg(common::choiceList(namesOf(convert::kSourcePresets))),
                              "name"};
    // The value 0 is a real choice and not an error: given after a preset that breaks lines, it
    // puts the bytes back on one line.
    QCommandLineOption perLine{"per-line",
                               "A line break after every N bytes (default 0: one line).", "N"};
    QCommandLineOption pic{"pic", "Write the prepared PIC text: parameter header, then the wait "
                                  "text before every chunk."};
    QCommandLineOption buffer{
        "buffer",
        QStringLiteral("PIC buffer: %1.")
            .arg(offeredNumbers(piclink::kPicBuffers, ConvertSettings().picBuffer)),
        "N"};
    QCommandLineOption picDelay{
        "pic-delay",
        QStringLiteral("PIC delay in ms: %1.")
            .arg(offeredNumbers(piclink::kPicDelays, piclink::HeaderInput().picDelay)),
        "MS"};
    QCommandLineOption wait{"wait", "Wait text before every chunk (default ]).", "T"};
    QCommandLineOption eeprom{"eeprom",
                              "Load the picture into the EEPROM at start address ADDR "
                              "(decimal 0-9999).",
                              "ADDR"};
    QCommandLineOption send{"send", "Send the PIC text to the serial device.", "DEVICE"};
    QCommandLineOption baud{"baud",
                            QStringLiteral("Line speed: %1; 8 data bits, no parity, 1 stop bit.")
                                .arg(offeredNumbers(piclink::kBaudRates, LineOptions().baud)),
                            "B"};
    // Two defaults are shown, since the pause depends on --eeprom; readPicOptions picks between
    // them before it looks at this option.
    QCommandLineOption xmitDelay{"xmit-delay",
                                 QStringLiteral("Pause before every wait text in ms (default %1, "
                                                "or %2 with --eeprom).")
                                     .arg(piclink::kTransmitDelays.direct.count())
                                     .arg(piclink::kTransmitDelays.eepromLoad.count()),
                                 QStringLiteral("MS")};
    QCommandLineOption handshake{"handshake",
                                 "End each pause as soon as the PIC sends XON, at the latest "
                                 "after --xmit-delay."};
    QCommandLineOption displayEeprom{"display-eeprom",
                                     "Send only the EEPROM display command for the picture at "
                                     "ADDR (decimal 0-9999) to --send DEVICE.",
                                     "ADDR"};
    QCommandLineOption verbose{"verbose",
                               "Tell how each picture was read, and what the PIC answered "
                               "during a send."};
    QCommandLineOption output{{"o", "output"},
                              "The file to write (one picture) or the folder (several "
                              "pictures) (default -: standard output). A file is replaced "
                              "by a new one (a new inode: its other hard links keep the old "
                              "text); a device or FIFO is written in place.",
                              "PATH"};
    QCommandLineOption jobs{
        {"j", "jobs"}, "Pictures converted in parallel (default: all cores).", "N"};
    QCommandLineOption timeLimit{
        "time-limit",
        QStringLiteral("The time a picture may take to decode and draw, in ms (default %1); a "
                       "slower one is refused.")
            .arg(picture::DecodeLimits().milliseconds),
        "MS"};
    QCommandLineOption memoryLimit{
        "memory-limit",
        QStringLiteral("The memory a picture may take to decode and draw, in MB (default %1); "
                       "a larger one is refused.")
            .arg(picture::DecodeLimits().megabytes),
        "MB"};
    QCommandLineOption font{"font",
                            "Make a font table, as the window's Font Table does, of the "
                            "font FAMILY (its style after a colon: Terminus:Bold) or of a "
                            "font file (.ttf, .otf, .otb, .pcf, .pcf.gz, .bdf); takes no "
                            "picture (see below).",
                            "FAMILY-OR-FILE"};
    QCommandLineOption fontSize{
        "font-size",
        QStringLiteral("With --font: its size in pixels, 1-%1; a bitmap font without it is "
                       "drawn at its nearest size, which names the table.")
            .arg(fonts::kMaxFontPixels),
        "PX"};
    QCommandLineOption chars{"chars",
                             "With --font: the characters, codes and ranges of codes, "
                             "decimal or 0x hex: 32-126,176,0x20AC.",
                             "RANGES"};
    QCommandLineOption charsOf{"chars-of", "With --font: the characters of the text.", "TEXT"};
    QCommandLineOption fixed{"fixed", "With --font: every glyph as wide as the widest, or W "
                                      "columns (--fixed W); without it each glyph is as wide "
                                      "as its ink and a blank column (proportional)."};
    // What --fixed W becomes before the parser reads it: the parser's options either
    // take a value or do not.
    QCommandLineOption fixedWidth{"fixed-width", "", "W"};
    QCommandLineOption glyphHeight{"glyph-height",
                                   "With --font: the rows of every glyph (default: the "
                                   "font's line height).",
                                   "H"};
    QCommandLineOption baseline{"baseline",
                                "With --font: the rows above the baseline (default: the "
                                "font's ascent).",
                                "ROW"};
    QCommandLineOption tableName{"table-name",
                                 "With --font: the table's name (default: the family and "
                                 "size, as terminus_16).",
                                 "NAME"};

    // The members are initialised before this body runs, so the parser receives finished options.
    // One that is left out of these lists is unknown to the parser, whatever the members say.
    Parser()
    {
        p.setApplicationDescription(
            QStringLiteral("Turns black-and-white pictures into hex bytes for a monochrome "
                           "graphic LCD driven by a PIC, as source text or as the paced PIC "
                           "text, and sends that to the PIC over a serial port."));
        p.addOptions({help, version});
        p.addOptions({size,      matrix,        swapBits, fit,    rotate,     flip,     cropAt,
                      threshold, dither,        tone,     invert, brightness, contrast, gamma,
                      format,    delimiter,     header,   footer, preset,     perLine,  pic,
                      buffer,    picDelay,      wait,     eeprom, send,       baud,     xmitDelay,
                      handshake, displayEeprom, verbose,  output, jobs});
        p.addOptions({timeLimit, memoryLimit});
        // Must be set before addOptions, which copies the option into the parser; set later, the
        // flag would not reach the help.
        fixedWidth.setFlags(QCommandLineOption::HiddenFromHelp);
        p.addOptions(
            {font, fontSize, chars, charsOf, fixed, fixedWidth, glyphHeight, baseline, tableName});
        p.addPositionalArgument(QStringLiteral("PICTURE"),
                                QStringLiteral("Picture files; - reads standard input."),
                                QStringLiteral("PICTURE..."));
    }
};

// --brightness, --contrast and --gamma, each within its range.
void readLightOptions(const Parser &in, picture::LightAdjustment &light)
{
    const QCommandLineParser &p = in.p;
    // Reads a signed whole number, since both levels may go below 0. The refusal uses the option's
    // first name, which is also its long one, as these options have a single name.
    const auto level = [&](const QCommandLineOption &option, int low, int high) {
        const QString v = p.value(option);
        const std::optional<int> n = common::signedDecimalNumber(v, low, high);
        if (!n)
            refuse(option.names().constFirst(),
                   QStringLiteral("\"%1\" is not a whole number from %2 to %3")
                       .arg(v)
                       .arg(low)
                       .arg(high));
        return *n;
    };
    if (p.isSet(in.brightness))
        light.brightness = level(in.brightness, picture::kMinBrightness, picture::kMaxBrightness);
    if (p.isSet(in.contrast))
        light.contrast = level(in.contrast, picture::kMinContrast, picture::kMaxContrast);
    if (p.isSet(in.gamma)) {
        const QString v = p.value(in.gamma);
        // plainDecimal takes neither sign nor exponent, so only the range remains to be tested. An
        // option that is not given leaves its field of light as it was.
        const std::optional<double> g = plainDecimal(v);
        if (!g || *g < picture::kMinGamma || *g > picture::kMaxGamma)
            refuse(QStringLiteral("gamma"), QStringLiteral("\"%1\" is not a number from %2 to %3")
                                                .arg(v)
                                                .arg(picture::kMinGamma)
                                                .arg(picture::kMaxGamma));
        light.gamma = *g;
    }
}

// Fills the size, the byte layout and the import settings. It must run before readTextOptions,
// which checks a preset against the matrix and bit order stored here, and before readPicOptions,
// which checks the size.
void readPictureOptions(const Parser &in, ConvertSettings &c)
{
    const QCommandLineParser &p = in.p;
    c.width = ConvertSettings().width;
    c.height = ConvertSettings().height;
    if (p.isSet(in.size)) {
        const QString v = p.value(in.size);
        // Empty parts are kept, so the count shows a missing or extra side: "84x48" gives two
        // parts and "84x48x2" three, which is refused. The x may be written in either case, as in
        // 84X48.
        const QStringList sides = v.split(u'x', Qt::KeepEmptyParts, Qt::CaseInsensitive);
        // Each side is checked alone against 1 to kMaxFreeSide. Whether the PIC takes the pair is
        // decided later, in readPicOptions, since source text may have any size in this range.
        const std::optional<int> w = sides.size() == 2
                                         ? common::decimalNumber(sides[0], 1, common::kMaxFreeSide)
                                         : std::nullopt;
        const std::optional<int> h = sides.size() == 2
                                         ? common::decimalNumber(sides[1], 1, common::kMaxFreeSide)
                                         : std::nullopt;
        if (!w || !h)
            refuse(QStringLiteral("size"),
                   QStringLiteral("\"%1\" is not a size WxH from 1x1 to %2x%2, as 84x48")
                       .arg(v)
                       .arg(common::kMaxFreeSide));
        c.width = *w;
        c.height = *h;
    }
    if (p.isSet(in.matrix))
        c.horizontal = chosen(QStringLiteral("matrix"), p.value(in.matrix), convert::kMatrixChoices)
                           .horizontal;
    c.swapBits = p.isSet(in.swapBits);

    // Becomes true when at least one option of the list is given. What counts is that it is
    // present, not its value: --fit with its default mode sets it too.
    c.importAlways = false;
    for (const QCommandLineOption *o :
         {&in.fit, &in.rotate, &in.flip, &in.cropAt, &in.threshold, &in.dither, &in.tone,
          &in.invert, &in.brightness, &in.contrast, &in.gamma})
        c.importAlways = c.importAlways || p.isSet(*o);
    // The fit must be settled before --crop-at is read, because the check there looks at the
    // stored fit and not at the option. A --crop-at without --fit is thus judged by the default
    // fit.
    c.import.fit = picture::ImportOptions().fit;
    if (p.isSet(in.fit))
        c.import.fit = chosen(QStringLiteral("fit"), p.value(in.fit), picture::kFitChoices).fit;
    if (p.isSet(in.rotate))
        c.import.orientation.rotation =
            chosen(QStringLiteral("rotate"), p.value(in.rotate), picture::kRotationChoices)
                .rotation;
    if (p.isSet(in.flip))
        c.import.orientation.flip =
            chosen(QStringLiteral("flip"), p.value(in.flip), picture::kFlipChoices).flip;
    if (p.isSet(in.cropAt)) {
        if (c.import.fit != picture::Fit::FillCrop)
            refuse(QStringLiteral("crop-at"),
                   QStringLiteral("moves the crop of --fit fill, and no other fit crops"));
        c.import.cropAt = cropPosition(p.value(in.cropAt));
    }
    c.import.autoThreshold = true;
    // The word auto takes the same way as leaving the option out: autoThreshold stays true and the
    // stored level is not touched.
    if (p.isSet(in.threshold) && p.value(in.threshold) != QLatin1String("auto")) {
        const QString v = p.value(in.threshold);
        // 256 is one above the largest 8-bit grey. By the rule in the help, that pixels below the
        // level are black, it takes in even grey 255, while 0 takes in none.
        const std::optional<int> level = common::decimalNumber(v, 0, 256);
        if (!level)
            refuse(QStringLiteral("threshold"),
                   QStringLiteral("\"%1\" is not a grey level from 0 to 256 or auto").arg(v));
        c.import.autoThreshold = false;
        c.import.oneBit.threshold = *level;
    }
    if (p.isSet(in.dither))
        c.import.oneBit.dither =
            chosen(QStringLiteral("dither"), p.value(in.dither), picture::kDitherChoices).dither;
    if (p.isSet(in.tone)) {
        c.import.oneBit.tone =
            chosen(QStringLiteral("tone"), p.value(in.tone), picture::kToneChoices).tone;
        // Tested after --dither has been stored, so the order of the two options on the command
        // line does not matter. Without --dither the default dither is what gets tested.
        if (!picture::followsTone(c.import.oneBit.dither)) {
            QStringList following;
            // The dithers named in the message are picked with the same followsTone that caused
            // the refusal, so the two cannot disagree.
            for (const picture::DitherChoice &d : picture::kDitherChoices) {
                if (picture::followsTone(d.dither))
                    following << QString::fromLatin1(d.name);
            }
            refuse(QStringLiteral("tone"),
                   QStringLiteral("sets the tone scale of --dither %1, and no other dither "
                                  "follows it")
                       .arg(common::choiceList(following)));
        }
    }
    c.import.oneBit.invert = p.isSet(in.invert);
    readLightOptions(in, c.import.oneBit.light);
}

// Settles the source text form in layers: first the whole form of the preset, then each text that
// was given by hand on top. The order matters, since assigning the preset's form later would wipe
// out the single options. For example, a preset with --footer keeps its own format, delimiter and
// header and loses just its footer.
void readTextOptions(const Parser &in, ConvertSettings &c)
{
    const QCommandLineParser &p = in.p;
    convert::SourcePreset preset = convert::SourcePreset::None;
    if (p.isSet(in.preset))
        preset =
            chosen(QStringLiteral("preset"), p.value(in.preset), convert::kSourcePresets).preset;
    // Runs also without --preset, with None, so the form has a defined start in either case.
    c.form = convert::presetForm(preset);
    if (convert::presetNamesPicture(preset))
        c.namingPreset = preset;
    // A header given by hand wins over one made from the name, even when the given header is
    // empty.
    c.headerFromName = c.namingPreset && !p.isSet(in.header);
    // XBM and the Arduino array are horizontal bytes in one bit order each.
    if (const convert::PresetLayout layout = convert::presetLayout(preset); layout.fixed) {
        const QString name = QLatin1String(
            common::entryOf(convert::kSourcePresets, &convert::SourcePresetChoice::preset, preset)
                .name);
        // Only a contradiction the user typed is refused. Without --matrix, or with --matrix
        // horizontal, the preset's layout is simply put in place below.
        if (p.isSet(in.matrix) && !c.horizontal)
            refuse(
                QStringLiteral("preset"),
                QStringLiteral("%1 takes horizontal bytes: leave out --matrix vertical").arg(name));
        // --swap-bits is let through when the preset swaps the bits anyway. Left out, it is no
        // contradiction, and the preset's order is taken over silently.
        if (p.isSet(in.swapBits) && c.swapBits != layout.swapBits)
            refuse(QStringLiteral("preset"),
                   QStringLiteral("%1 has its own bit order: leave out --swap-bits").arg(name));
        // These overwrite what readPictureOptions stored, so later readers see the layout the
        // bytes will have, whichever option it came from.
        c.horizontal = layout.horizontal;
        c.swapBits = layout.swapBits;
    }
    if (p.isSet(in.format))
        c.form.texts.format = common::textOfArgument(p.value(in.format));
    if (p.isSet(in.delimiter))
        c.form.texts.delimiter = common::textOfArgument(p.value(in.delimiter));
    if (p.isSet(in.header))
        c.form.texts.header = common::textOfArgument(p.value(in.header));
    if (p.isSet(in.footer))
        c.form.texts.footer = common::textOfArgument(p.value(in.footer));
    // When the option is missing, the preset's own line length stays.
    if (p.isSet(in.perLine)) {
        const std::optional<int> n = common::decimalNumber(p.value(in.perLine), 0, kMaxPerLine);
        if (!n)
            refuse(QStringLiteral("per-line"),
                   QStringLiteral("\"%1\" is not a number of bytes from 0 to %2")
                       .arg(p.value(in.perLine))
                       .arg(kMaxPerLine));
        c.form.perLine = *n;
    }
}

// Settles the PIC text, the serial line and the EEPROM display command. It needs the size, layout
// and text form to be final, because it refuses combinations the PIC text does not take, and then
// builds the parameter header from those values.
void readPicOptions(const Parser &in, Options &o)
{
    const QCommandLineParser &p = in.p;
    ConvertSettings &c = o.convert;
    o.send = p.isSet(in.send);
    // --send implies the PIC text, so --send alone behaves like --pic and --send together. Later
    // checks can test pic for both.
    c.pic = p.isSet(in.pic) || o.send;
    if (p.isSet(in.buffer))
        c.picBuffer =
            numberFrom(QStringLiteral("buffer"), p.value(in.buffer), piclink::kPicBuffers);
    piclink::HeaderInput head;
    if (p.isSet(in.picDelay))
        head.picDelay =
            numberFrom(QStringLiteral("pic-delay"), p.value(in.picDelay), piclink::kPicDelays);
    if (p.isSet(in.wait))
        c.waitText = common::textOfArgument(p.value(in.wait));
    // Runs whether or not a PIC text is made, so a bad --wait is reported for itself before
    // refuseIdleOptions would call it idle.
    checkWaitText(c.waitText, o.send);
    const bool eepromLoad = p.isSet(in.eeprom);
    const QString address =
        eepromLoad ? addressFrom(QStringLiteral("eeprom"), p.value(in.eeprom)) : QString("0000");

    if (c.pic) {
        // The refusals below are named after the option that asked for the PIC text; with both
        // given, --send is named.
        const QString road = o.send ? QStringLiteral("send") : QStringLiteral("pic");
        // Looks at the finished form and not at the options, so a format or delimiter that came
        // from a preset is refused as well as a typed one.
        if (!c.form.texts.format.isEmpty() || !c.form.texts.delimiter.isEmpty())
            refuse(road, QStringLiteral("the PIC text takes no --format or --delimiter (of the "
                                        "presets only hex), as Reformat For Output refuses them"));
        if (c.form.perLine > 0)
            refuse(road, QStringLiteral("the PIC text is one line: leave out --per-line"));
        if (!common::isPicSize(c.width, c.height))
            refuse(road, QStringLiteral("the PIC takes the sizes %1, not %2x%3 (any size is for "
                                        "source text)")
                             .arg(common::choiceList(sizeLabels()))
                             .arg(c.width)
                             .arg(c.height));
        // Catches --swap-bits as well as a preset whose fixed layout swaps the bits, since
        // readTextOptions stored either in the same field.
        if (c.swapBits)
            refuse(road, QStringLiteral("the PIC takes the bytes in their own bit order: leave "
                                        "out --swap-bits (and the XBM preset)"));
    }
    head.eepromLoad = eepromLoad;
    head.horizontal = c.horizontal;
    // Any size stands for the first while no PIC text is made (refused above otherwise).
    head.sizeIndex = std::max(0, common::lcdSizeIndex(c.width, c.height));
    head.picBuffer = c.picBuffer;
    head.startAddress = address;
    // Built even when no PIC text is made, which is why the size index above must be held at 0 or
    // more. A failure is reported under --eeprom, whose address goes into the header; without that
    // option the address is "0000".
    const piclink::HeaderResult built = piclink::buildParamHead(head);
    if (!built.status.ok())
        refuse(QStringLiteral("eeprom"), built.status.error());
    c.paramHead = built.paramHead;

    // Without --send this is empty, and the steps below then leave it alone, as an empty text
    // contains no slash.
    o.line.device = p.value(in.send);
    if (o.send && o.line.device.isEmpty())
        refuse(QStringLiteral("send"), QStringLiteral("the device name is empty"));
    // A name without a slash is a device in /dev, as the serial port takes it; a path
    // with one is taken as given, also a relative one.
    if (o.line.device.contains(u'/') && !o.line.device.startsWith(u'/'))
        o.line.device = common::absoluteName(o.line.device);
    if (p.isSet(in.baud))
        o.line.baud = numberFrom(QStringLiteral("baud"), p.value(in.baud), piclink::kBaudRates);
    // The default depends on whether the EEPROM is loaded, so it must be stored before
    // --xmit-delay may replace it.
    o.line.transmitDelayMs = int(piclink::defaultTransmitDelay(eepromLoad).count());
    if (p.isSet(in.xmitDelay)) {
        // The given delay may be lowered to a value the sender can use, so the stored number can
        // be smaller than the typed one.
        const std::optional<int> delay = piclink::delayRoundedDown(p.value(in.xmitDelay));
        if (!delay)
            refuse(QStringLiteral("xmit-delay"),
                   QStringLiteral("\"%1\" is not a delay in ms from 0 to 32767")
                       .arg(p.value(in.xmitDelay)));
        o.line.transmitDelayMs = *delay;
    }
    o.line.handshake = p.isSet(in.handshake);
    o.displayEeprom = p.isSet(in.displayEeprom);
    if (o.displayEeprom) {
        o.displayAddress = addressFrom(QStringLiteral("display-eeprom"), p.value(in.displayEeprom));
        // The display command goes out over the serial line and has no written form, so it makes
        // no sense without a device.
        if (!o.send)
            refuse(QStringLiteral("display-eeprom"), QStringLiteral("needs --send DEVICE"));
        if (eepromLoad)
            refuse(QStringLiteral("display-eeprom"),
                   QStringLiteral("goes without --eeprom: it shows a stored picture"));
    }
}

// The long names of those of the options that are given.
QStringList givenOptions(const QCommandLineParser &p,
                         std::initializer_list<const QCommandLineOption *> options)
{
    QStringList names;
    for (const QCommandLineOption *option : options) {
        if (p.isSet(*option))
            names << QStringLiteral("--") + option->names().constLast();
    }
    return names;
}

// Does nothing for an empty list, so callers pass whatever givenOptions found. Two names give
// "--buffer and --wait have no effect without --pic or --send"; a single one gives "has".
void refuseIdle(const QStringList &names, const QString &condition)
{
    if (!names.isEmpty())
        throw UsageError(
            QStringLiteral("%1 %2 no effect %3")
                .arg(common::choiceList(names, QStringLiteral("and")),
                     names.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"),
                     condition));
}

// Options that would change nothing in the chosen mode are refused, so that a mistyped
// command line does not pass for one that did what was meant.
void refuseIdleOptions(const Parser &in, const Options &o)
{
    const QCommandLineParser &p = in.p;
    const auto given = [&](std::initializer_list<const QCommandLineOption *> options) {
        return givenOptions(p, options);
    };
    if (o.displayEeprom) {
        // --baud, --verbose, --size and --matrix are not in this list and stay allowed. --eeprom
        // and --swap-bits need no entry, because readPicOptions has refused them by now.
        refuseIdle(
            given({&in.fit,       &in.rotate,     &in.flip,      &in.cropAt,     &in.threshold,
                   &in.dither,    &in.tone,       &in.invert,    &in.brightness, &in.contrast,
                   &in.gamma,     &in.format,     &in.delimiter, &in.header,     &in.footer,
                   &in.preset,    &in.perLine,    &in.pic,       &in.buffer,     &in.picDelay,
                   &in.wait,      &in.xmitDelay,  &in.handshake, &in.output,     &in.jobs,
                   &in.timeLimit, &in.memoryLimit}),
            QStringLiteral("with --display-eeprom"));
        // The tests below could find nothing here: --display-eeprom requires --send, and --send
        // turns on the PIC text.
        return;
    }
    if (!o.convert.pic)
        refuseIdle(given({&in.buffer, &in.picDelay, &in.wait, &in.eeprom}),
                   QStringLiteral("without --pic or --send"));
    if (!o.send)
        refuseIdle(given({&in.baud, &in.xmitDelay, &in.handshake}),
                   QStringLiteral("without --send"));
}

// Settles pictures, output and jobs, and refuses a run that would lose data by writing two results
// to one file or a result over its own source. It reads send, displayEeprom and pic, so
// readPicOptions must have run.
void readRunOptions(const Parser &in, Options &o)
{
    const QCommandLineParser &p = in.p;
    o.pictures = p.positionalArguments();
    o.output = p.value(in.output);
    if (p.isSet(in.output) && o.output.isEmpty())
        refuse(QStringLiteral("output"), QStringLiteral("the path is empty"));
    o.verbose = p.isSet(in.verbose);
    // The clamp also covers a thread count below 1, so there is at least one job.
    o.jobs = std::clamp(QThread::idealThreadCount(), 1, kMaxJobs);
    if (p.isSet(in.jobs)) {
        const std::optional<int> n = common::decimalNumber(p.value(in.jobs), 1, kMaxJobs);
        if (!n)
            refuse(QStringLiteral("jobs"), QStringLiteral("\"%1\" is not a number from 1 to %2")
                                               .arg(p.value(in.jobs))
                                               .arg(kMaxJobs));
        o.jobs = *n;
    }
    // Comes before the return for --display-eeprom, because that mode has the longest list of idle
    // options to refuse.
    refuseIdleOptions(in, o);
    if (o.displayEeprom) {
        if (!o.pictures.isEmpty())
            refuse(QStringLiteral("display-eeprom"), QStringLiteral("takes no picture"));
        return;
    }
    if (o.pictures.isEmpty())
        throw UsageError(QStringLiteral("no picture given"));
    // Standard input can be read to its end just once, so a second "-" would get nothing.
    if (o.pictures.count(kStandardStream) > 1)
        throw UsageError(QStringLiteral("standard input (-) is given more than once"));
    // A null QString compares equal to an empty one, so this finds an argument given as "".
    if (o.pictures.contains(QString()))
        throw UsageError(QStringLiteral("a picture's name is empty"));
    if (o.send && o.pictures.size() != 1)
        refuse(QStringLiteral("send"),
               QStringLiteral("sends one picture, not %1").arg(o.pictures.size()));
    const OutputPlan plan = planOutput(o.output, o.pictures.size());
    // With a folder, each picture gets a file name of its own made from the picture's name, and
    // two pictures can end up with the same one. Pictures from different folders are a likely
    // case.
    if (!plan.folder.isEmpty()) {
        QHash<QString, QString> written; // output name -> the picture
        for (const QString &picture : std::as_const(o.pictures)) {
            const QString name = textFileName(picture);
            // The hash remembers which picture claimed a name first, so the message can name both.
            if (const auto it = written.constFind(name); it != written.constEnd())
                refuse(QStringLiteral("output"), QStringLiteral("%1 and %2 would both be written "
                                                                "to %3")
                                                     .arg(*it, picture, name));
            written.insert(name, picture);
        }
    }
    // Writing over a picture would lose it, also when the output is a link to it or
    // another hard link of it.
    const PictureFiles pictureFiles(o.pictures);
    // Every target is compared with all the pictures and not just with its own, since the result
    // of one may fall on the file of another.
    for (const QString &picture : std::as_const(o.pictures)) {
        const QString target = plan.targetOf(picture);
        if (target.isEmpty())
            continue;
        if (const QString input = pictureFiles.pictureAt(target); !input.isEmpty())
            refuse(
                QStringLiteral("output"),
                QDir::cleanPath(input) == QDir::cleanPath(target)
                    ? QStringLiteral("%1 is one of the pictures").arg(target)
                    : QStringLiteral("%1 is the same file as the picture %2").arg(target, input));
    }
}

// A whole number of an option within [low, high].
int numberOption(const Parser &in, const QCommandLineOption &option, int low, int high,
                 const char *what)
{
    const QString v = in.p.value(option);
    const std::optional<int> n = common::decimalNumber(v, low, high);
    // --fixed-width is an inner option that withFixedWidth puts in, so its errors name --fixed,
    // which the user typed. The comparison is by address: callers must pass the member of the
    // Parser itself and not a copy.
    const QString name =
        &option == &in.fixedWidth ? QStringLiteral("fixed") : option.names().constLast();
    if (!n)
        refuse(name, QStringLiteral("\"%1\" is not %2 from %3 to %4")
                         .arg(v, QLatin1String(what))
                         .arg(low)
                         .arg(high));
    return *n;
}

// What one picture may take to decode and draw.
void readDecodeLimits(const Parser &in, Options &o)
{
    // An option that is not given leaves the limit from the defaults of DecodeLimits, which the
    // help shows too. The lowest value is 1, so 0 cannot be used to mean no limit.
    if (in.p.isSet(in.timeLimit))
        o.decodeLimits.milliseconds =
            numberOption(in, in.timeLimit, 1, kMaxTimeLimitMs, "a time in ms");
    if (in.p.isSet(in.memoryLimit))
        o.decodeLimits.megabytes =
            numberOption(in, in.memoryLimit, 1, kMaxMemoryLimitMb, "a size in MB");
}

// --font: the font table's options, and none of the pictures'.
void readFontOptions(const Parser &in, Options &o)
{
    const QCommandLineParser &p = in.p;
    FontTableRun &run = o.fontTable;
    // Tells parseCommandLine which way to go: when false, this function has changed nothing else
    // and the picture functions follow.
    run.wanted = p.isSet(in.font);
    if (!run.wanted) {
        refuseIdle(givenOptions(p, {&in.fontSize, &in.chars, &in.charsOf, &in.fixed, &in.fixedWidth,
                                    &in.glyphHeight, &in.baseline, &in.tableName}),
                   QStringLiteral("without --font"));
        return;
    }
    // --matrix, --swap-bits, --preset, --per-line and --output are not in this list, because they
    // are read below for the font table.
    refuseIdle(givenOptions(
                   p, {&in.size,          &in.fit,     &in.rotate, &in.flip,      &in.cropAt,
                       &in.threshold,     &in.dither,  &in.tone,   &in.invert,    &in.brightness,
                       &in.contrast,      &in.gamma,   &in.format, &in.delimiter, &in.header,
                       &in.footer,        &in.pic,     &in.buffer, &in.picDelay,  &in.wait,
                       &in.eeprom,        &in.send,    &in.baud,   &in.xmitDelay, &in.handshake,
                       &in.displayEeprom, &in.verbose, &in.jobs,   &in.timeLimit, &in.memoryLimit}),
               QStringLiteral("with --font"));
    if (!p.positionalArguments().isEmpty())
        refuse(QStringLiteral("font"), QStringLiteral("makes a font table and takes no picture"));
    run.font = p.value(in.font);
    // A name of nothing but blanks counts as empty, but the name is stored untrimmed.
    if (run.font.trimmed().isEmpty())
        refuse(QStringLiteral("font"), QStringLiteral("the font's name is empty"));
    if (!p.isSet(in.fontSize))
        refuse(QStringLiteral("font"), QStringLiteral("needs --font-size PX"));
    run.pixelSize = numberOption(in, in.fontSize, 1, fonts::kMaxFontPixels, "a size in pixels");

    convert::FontTableOptions &t = run.table;
    // Exactly one source of characters must be given: both are refused here and neither just
    // below, so the else branch further down can rely on --chars-of.
    if (p.isSet(in.chars) && p.isSet(in.charsOf))
        throw UsageError(QStringLiteral("--chars and --chars-of exclude each other"));
    if (!p.isSet(in.chars) && !p.isSet(in.charsOf))
        refuse(QStringLiteral("font"),
               QStringLiteral("needs either --chars RANGES or --chars-of TEXT"));
    if (p.isSet(in.chars)) {
        const common::Result<QList<char32_t>> codes =
            convert::parseCharacterRanges(p.value(in.chars));
        if (!codes.ok())
            refuse(QStringLiteral("chars"), codes.error());
        t.characters = codes.value();
    } else {
        t.characters = convert::charactersOfText(common::textOfArgument(p.value(in.charsOf)));
        if (t.characters.isEmpty())
            refuse(QStringLiteral("chars-of"), QStringLiteral("the text holds no character"));
    }
    // --fixed alone and --fixed W both switch off proportional glyphs; only the second also sets a
    // width.
    t.proportional = !p.isSet(in.fixed) && !p.isSet(in.fixedWidth);
    // The lower limit of 1 is applied here and not in withFixedWidth, so --fixed 0 is refused as a
    // width.
    if (p.isSet(in.fixedWidth))
        t.fixedWidth = numberOption(in, in.fixedWidth, 1, convert::kMaxGlyphWidth, "a width");
    if (p.isSet(in.glyphHeight))
        t.glyphHeight =
            numberOption(in, in.glyphHeight, 1, convert::kMaxGlyphHeight, "a number of rows");
    if (p.isSet(in.baseline))
        t.baseline = numberOption(in, in.baseline, 0, convert::kMaxGlyphHeight, "a row");
    // Compared only when a glyph height is set, since the font's own line height is not known
    // here. With --glyph-height 16 a baseline of 16 passes and 17 is refused.
    if (t.glyphHeight > 0 && t.baseline > t.glyphHeight)
        refuse(QStringLiteral("baseline"), QStringLiteral("the baseline %1 lies below the glyph "
                                                          "height %2")
                                               .arg(t.baseline)
                                               .arg(t.glyphHeight));
    // Horizontal to start with, as the window's byte matrix; the C array, the first of
    // the Font Table's presets.
    t.horizontal =
        !p.isSet(in.matrix) ||
        chosen(QStringLiteral("matrix"), p.value(in.matrix), convert::kMatrixChoices).horizontal;
    t.swapBits = p.isSet(in.swapBits);
    t.preset = convert::SourcePreset::C;
    if (p.isSet(in.preset))
        t.preset =
            chosen(QStringLiteral("preset"), p.value(in.preset), convert::kFontTablePresets).preset;
    if (p.isSet(in.perLine))
        t.perLine = numberOption(in, in.perLine, 0, kMaxPerLine, "a number of bytes");
    t.tableName = common::textOfArgument(p.value(in.tableName));
    // readRunOptions, which does this for pictures, is skipped in a font run, so the output is
    // read and checked here as well.
    o.output = p.value(in.output);
    if (p.isSet(in.output) && o.output.isEmpty())
        refuse(QStringLiteral("output"), QStringLiteral("the path is empty"));
}

// "--fixed W" and "--fixed=W" as "--fixed-width=W", which the parser takes.
QStringList withFixedWidth(const QStringList &arguments)
{
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // After "--" the words are file names, so the rest is copied as it stands, with the "--"
        // itself, which the parser still needs to see.
        if (a == QLatin1String("--")) {
            out << arguments.mid(i);
            break;
        }
        // The next word is taken as a width only if it is a whole number: "--fixed 8" becomes
        // "--fixed-width=8", while "--fixed" before another option stays a plain flag. The wide
        // range is on purpose larger than a glyph may be, so that too large a width is refused by
        // numberOption with a fitting message and is not taken for a picture.
        if (a == QLatin1String("--fixed") && i + 1 < arguments.size() &&
            common::decimalNumber(arguments[i + 1], 0, 999'999'999)) {
            // The increment steps over the number, which would otherwise be copied again as a
            // picture's name.
            out << QStringLiteral("--fixed-width=") + arguments[++i];
        } else if (a.startsWith(QLatin1String("--fixed="))) {
            // "--fixed=" has 8 characters, so the rest from index 8 is the value. It is not
            // checked here; numberOption does that.
            out << QStringLiteral("--fixed-width=") + a.mid(8);
        } else {
            out << a;
        }
    }
    return out;
}

} // namespace

QString usageErrorText(const QString &reason)
{
    // The name fills both %1 places. Both texts go in with one arg call, so a percent sign typed
    // by the user and quoted in the reason is left alone.
    return QStringLiteral("%1: %2\nTry '%1 --help'.\n")
        .arg(QCoreApplication::applicationName(), reason);
}

// The argument list must start with the program's name, as Qt's parser skips the first entry.
// Nothing is printed and the program is not ended here: the caller gets the texts and the exit
// code. It may start work only if run is true.
ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine result;
    Parser in;
    // Fills the shared result and returns a copy of it, so each failing path can return this call
    // directly.
    const auto usageError = [&](const QString &reason) {
        result.exitCode = kExitBadUsage;
        result.standardError = usageErrorText(reason);
        return result;
    };
    // parse reports a failure by its result, where Qt's process would print the message and exit
    // by itself.
    if (!in.p.parse(withFixedWidth(arguments))) {
        // A word after one dash whose first letter is no option of ours ("-platform") is
        // read as a row of short options; it is named as the word it is.
        const QStringList unknown = in.p.unknownOptionNames();
        // Walks the arguments as typed, not the rewritten list, so the message quotes the user's
        // own word.
        for (const QString &a : arguments) {
            if (a == QLatin1String("--"))
                break;
            // For "-platform" the parser's first unknown name is "p", which equals the one
            // character after the dash, so the whole word is named. When the first letter is a
            // known short option, this does not match and Qt's own message is used.
            if (a.size() > 2 && a[0] == u'-' && a[1] != u'-' && !unknown.isEmpty() &&
                unknown.first() == a.mid(1, 1))
                return usageError(QStringLiteral("Unknown option '%1'.").arg(a));
        }
        return usageError(in.p.errorText());
    }
    // Help and version are answered before any value is checked, so they work even beside a bad
    // value. With both given, help wins.
    if (in.p.isSet(in.help)) {
        // The toolkit is not started yet, so Qt's help cannot tell the program's name
        // from its arguments and writes a placeholder there: the name goes in instead.
        QString help = in.p.helpText();
        const QLatin1String placeholder("Usage: <executable_name> ");
        // If Qt's text begins otherwise, it is left unchanged and not cut at a wrong place.
        if (help.startsWith(placeholder))
            help.replace(0, placeholder.size(),
                         QStringLiteral("Usage: %1 ").arg(QCoreApplication::applicationName()));
        result.standardOutput = help + QString::fromLatin1(usageNotes());
        return result;
    }
    if (in.p.isSet(in.version)) {
        result.standardOutput = QStringLiteral("%1 %2\n").arg(
            QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        return result;
    }
    try {
        // The order of these calls is part of the checks: the font options decide whether the
        // others run at all, presets are held against the picture's layout, and the PIC checks
        // need the final text form. Moving one would test values that are not settled yet.
        readFontOptions(in, result.options);
        if (!result.options.fontTable.wanted) {
            readPictureOptions(in, result.options.convert);
            readTextOptions(in, result.options.convert);
            readPicOptions(in, result.options);
            readRunOptions(in, result.options);
            readDecodeLimits(in, result.options);
        }
    } catch (const UsageError &e) {
        // The options may be half filled at this point, but run has not been set, so they must not
        // be used.
        return usageError(e.what());
    }
    // Reached only when all the checks have passed.
    result.run = true;
    return result;
}

} // namespace cli

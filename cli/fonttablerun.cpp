#include "fonttablerun.h"

#include "batch.h"
#include "common/filenames.h"
#include "common/fontload.h"
#include "options.h"
#include "outputs.h"

#include <QCoreApplication>

#include <cstdio>

namespace cli {

namespace {

void printLine(std::FILE *to, const QString &text)
{
    const QByteArray bytes = common::messageBytes(text + u'\n');
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}

// A combination of options that the font shows to be wrong, said as the parser's usage
// errors are.
int usageError(const QString &reason)
{
    const QByteArray text = common::messageBytes(usageErrorText(reason));
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
    return kExitBadUsage;
}

// Why the table must not be written to `target`: it is the font file (the same device
// and inode, also through a link) or, for an installed font, the file holding its face.
QString outputOverFont(const QString &target, const FontTableRun &run, const fonts::TableFont &font)
{
    if (!font.file.isEmpty()) {
        if (pictureAt(target, {font.file}).isEmpty())
            return QString();
        return common::absoluteName(target) == font.file
                   ? QStringLiteral("%1 is the font file").arg(target)
                   : QStringLiteral("%1 is the same file as the font %2").arg(target, run.font);
    }
    if (!fonts::fileHoldsFont(target, font))
        return QString();
    return QStringLiteral("%1 holds the font %2").arg(target, run.font);
}

} // namespace

int writeFontTable(const FontTableRun &run, const QString &output)
{
    const common::Result<fonts::TableFont> font = fonts::fontNamed(run.font, run.pixelSize);
    if (!font.ok()) {
        printLine(stderr,
                  QStringLiteral("tavrel-convert: --font %1: %2").arg(run.font, font.error()));
        return kExitFailed;
    }
    // A baseline outside the glyph comes of the rows or the baseline given.
    const convert::FontTableOptions &options = run.table;
    if (const common::Status box = convert::checkGlyphBox(font.value(), options);
        !box.ok() && (options.glyphHeight > 0 || options.baseline >= 0))
        return usageError(QStringLiteral("--%1: %2")
                              .arg(options.glyphHeight > 0 ? QStringLiteral("glyph-height")
                                                           : QStringLiteral("baseline"),
                                   box.error()));
    const convert::FontTable table = convert::makeFontTable(font.value(), options);
    if (!table.status.ok()) {
        printLine(
            stderr,
            QStringLiteral("tavrel-convert: --font %1: %2").arg(run.font, table.status.error()));
        return kExitFailed;
    }
    const QString target = planOutput(output, 1).targetOf(table.glyphs.tableName);
    if (!target.isEmpty()) {
        if (const QString why = outputOverFont(target, run, font.value()); !why.isEmpty())
            return usageError(QStringLiteral("--output: ") + why);
    }
    for (const QString &warning : table.glyphs.warnings)
        printLine(stderr, QStringLiteral("tavrel-convert: --font %1: %2").arg(run.font, warning));
    if (target.isEmpty()) {
        writeStandardOutput(table.text.toUtf8());
        if (const QString fault = standardOutputFault(); !fault.isEmpty()) {
            printLine(stderr, QStringLiteral("tavrel-convert: ") + fault);
            return kExitFailed;
        }
        return kExitDone;
    }
    if (const QString why = writeTextFile(target, table.text); !why.isEmpty()) {
        printLine(stderr, QStringLiteral("tavrel-convert: %1").arg(why));
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace cli

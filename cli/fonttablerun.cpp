#include "fonttablerun.h"

#include "batch.h"
#include "convert/fontload.h"
#include "options.h"
#include "outputs.h"

#include <cstdio>

namespace cli {

namespace {

void printLine(std::FILE *to, const QString &text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}

} // namespace

int writeFontTable(const FontTableRun &run, const QString &output)
{
    const common::Result<convert::TableFont> font = convert::fontNamed(run.font, run.pixelSize);
    if (!font.ok()) {
        printLine(stderr,
                  QStringLiteral("tavrel-convert: --font %1: %2").arg(run.font, font.error()));
        return kExitFailed;
    }
    const convert::FontTable table = convert::makeFontTable(font.value(), run.table);
    if (!table.status.ok()) {
        printLine(
            stderr,
            QStringLiteral("tavrel-convert: --font %1: %2").arg(run.font, table.status.error()));
        return kExitFailed;
    }
    const QString target = planOutput(output, 1).targetOf(table.glyphs.tableName);
    if (target.isEmpty()) {
        const QByteArray bytes = table.text.toUtf8();
        if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) !=
                std::size_t(bytes.size()) ||
            std::fflush(stdout) != 0) {
            printLine(stderr, QStringLiteral("tavrel-convert: cannot write standard output"));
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

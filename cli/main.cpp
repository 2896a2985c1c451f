// tavrel-convert: the window's Convert, Reformat For Output and Send to LCD from the
// command line, for builds that make the LCD pictures of a firmware.
#include "batch.h"
#include "canvas/sizetable.h"
#include "link/picprotocol.h"
#include "options.h"
#include "pictureconvert.h"
#include "serialsend.h"

#include <QGuiApplication>

#include <atomic>
#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QtMessageHandler g_qtMessages = nullptr;
std::atomic<bool> g_qtWarningsShown{false};

// Standard error is for the program's own one-line messages. Qt's image decoders warn
// about what they meet in a picture (an odd colour profile, data cut short) before the
// program reports the picture as broken, and Qt says at start-up on a server without a
// login session that it makes a runtime folder of its own: such warnings are shown with
// --verbose only. Critical and fatal messages always go through.
void filterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool chatter = type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg;
    if (chatter && (!g_qtWarningsShown ||
                    message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    if (g_qtMessages)
        g_qtMessages(type, context, message);
}

void print(std::FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}

int displayStoredPicture(const cli::Options &o)
{
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(o.convert.sizeIndex)];
    const common::Result<QString> command =
        piclink::displayCommand(o.convert.horizontal, size.width, size.height, o.displayAddress);
    if (!command.ok()) {
        print(stderr, QStringLiteral("tavrel-convert: %1\n").arg(command.error()));
        return cli::kExitFailed;
    }
    return cli::sendDisplayCommand(o.line, command.value(), o.verbose);
}

int sendPicture(const cli::Options &o)
{
    const QString &path = o.pictures.first();
    const cli::ConvertedPicture c = cli::convertPicture(path, o.convert);
    if (o.verbose && !c.road.isEmpty())
        print(stderr, QStringLiteral("%1: %2\n").arg(path, c.road));
    if (!c.error.isEmpty()) {
        print(stderr, QStringLiteral("tavrel-convert: %1: %2\n").arg(path, c.error));
        return cli::kExitFailed;
    }
    if (!o.output.isEmpty()) {
        const QString file = cli::outputFileFor(path, o.output);
        if (const QString why = cli::writeTextFile(file, c.text); !why.isEmpty()) {
            print(stderr,
                  QStringLiteral("tavrel-convert: %1: cannot write %2: %3\n").arg(path, file, why));
            return cli::kExitFailed;
        }
    }
    return cli::sendPicText(o.line, c.text, o.convert.waitText, o.verbose);
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Every job allocates and frees the same few buffers: keep the freed memory in the
    // workers' heaps instead of giving it back and asking for it again, which takes a
    // process-wide lock and stalls the other workers.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
    // Image plugins (SVG, text) need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtMessages = qInstallMessageHandler(filterQtMessages);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrel-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));

    const cli::ParsedCommandLine parsed = cli::parseCommandLine(QCoreApplication::arguments());
    if (!parsed.run) {
        print(stdout, parsed.standardOutput);
        print(stderr, parsed.standardError);
        return parsed.exitCode;
    }
    const cli::Options &o = parsed.options;
    g_qtWarningsShown = o.verbose;
    if (o.displayEeprom)
        return displayStoredPicture(o);
    if (o.send)
        return sendPicture(o);
    return cli::convertAndWrite(o);
}

// tavrel-convert: the window's Convert, Reformat For Output and Send to LCD from the
// command line, for builds that make the LCD pictures of a firmware.
#include "batch.h"
#include "common/filenames.h"
#include "fonttablerun.h"
#include "link/picprotocol.h"
#include "options.h"
#include "outputs.h"
#include "picture/imagethreads.h"
#include "pictureconvert.h"
#include "quietlibraries.h"
#include "serialsend.h"

#include <QGuiApplication>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A standard stream the caller closed keeps its number for the program: /dev/null opened
// the other way round takes it, so that reading or writing it fails with "Bad file
// descriptor", as in other programs, instead of the toolkit's first descriptor (an event
// pipe) taking it and the program reading or writing that.
void holdClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held != -1 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

QtMessageHandler g_qtMessages = nullptr;
std::atomic<bool> g_qtWarningsShown{false};

// Standard error is for the program's own one-line messages. Qt's image decoders warn
// about what they meet in a picture (an odd colour profile, data cut short) before the
// program reports the picture as broken, and Qt says at start-up on a server without a
// login session that it makes a runtime folder of its own: such warnings are shown with
// --verbose only. Critical and fatal messages always go through, also while the image
// libraries are kept quiet (cli::QuietLibraries).
void filterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool chatter = type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg;
    if (chatter && (!g_qtWarningsShown ||
                    message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    if (std::FILE *const errors = cli::programErrors(); errors != stderr) {
        const QByteArray line =
            common::messageBytes(qFormatLogMessage(type, context, message) + u'\n');
        std::fwrite(line.constData(), 1, std::size_t(line.size()), errors);
        std::fflush(errors);
        return;
    }
    if (g_qtMessages)
        g_qtMessages(type, context, message);
}

void print(std::FILE *to, const QString &text)
{
    const QByteArray bytes = common::messageBytes(text);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}

// The toolkit, without a display and blind to the program's command line and to the
// platform variables: it gets a command line of its own that names the offscreen
// platform, and the QT_QPA_ variables (platform, theme, plugin folders) are dropped
// before it starts, as are those that scale the screen or set its DPI, which change how
// glyphs are hinted: a font table is byte for byte the same in any environment.
// Only a font table needs the GUI part (fonts), never a screen: pictures are decoded and
// drawn in the decoder's process, and the rest of the program needs the core alone. The
// GUI part costs a start of its own and, as it ends, reads the whole font configuration
// only to let it go: some milliseconds of every run.
std::unique_ptr<QCoreApplication> startToolkit(bool fonts)
{
    // Qt's own event loop rather than GLib's, which ends the program when an allocation
    // fails instead of letting the program refuse the picture.
    qputenv("QT_NO_GLIB", "1");
    static char name[] = "tavrel-convert";
    if (!fonts) {
        static char *coreArgv[] = {name, nullptr};
        static int coreArgc = 1;
        return std::make_unique<QCoreApplication>(coreArgc, coreArgv);
    }
    static const char *const scaling[] = {"QT_FONT_DPI",
                                          "QT_SCALE_FACTOR",
                                          "QT_SCREEN_SCALE_FACTORS",
                                          "QT_AUTO_SCREEN_SCALE_FACTOR",
                                          "QT_ENABLE_HIGHDPI_SCALING",
                                          "QT_USE_PHYSICAL_DPI",
                                          "QT_SCALE_FACTOR_ROUNDING_POLICY",
                                          "QT_DEVICE_PIXEL_RATIO"};
    QList<QByteArray> platformVariables;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        if (variable.startsWith("QT_QPA_"))
            platformVariables << variable.left(variable.indexOf('='));
    }
    for (const char *scale : scaling)
        platformVariables << QByteArray(scale);
    for (const QByteArray &variable : std::as_const(platformVariables))
        qunsetenv(variable.constData());
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char *toolkitArgv[] = {name, platformOption, platform, nullptr};
    static int toolkitArgc = 3;
    return std::make_unique<QGuiApplication>(toolkitArgc, toolkitArgv);
}

int displayStoredPicture(const cli::Options &o)
{
    const common::Result<QString> command = piclink::displayCommand(
        o.convert.horizontal, o.convert.width, o.convert.height, o.displayAddress);
    if (!command.ok()) {
        print(stderr, QStringLiteral("tavrel-convert: %1\n").arg(command.error()));
        return cli::kExitFailed;
    }
    return cli::sendDisplayCommand(o.line, command.value(), o.verbose);
}

int sendPicture(const cli::Options &o)
{
    const QString &path = o.pictures.first();
    const cli::ConvertedPicture c = [&] {
        const cli::QuietLibraries quiet(!o.verbose);
        return cli::convertPicture(path, o.convert);
    }();
    if (o.verbose)
        cli::printRoad(c, path);
    if (!c.error.isEmpty()) {
        print(stderr, QStringLiteral("tavrel-convert: %1\n").arg(c.error));
        return cli::kExitFailed;
    }
    const cli::OutputPlan plan = cli::planOutput(o.output, 1);
    if (const QString file = plan.targetOf(path); !file.isEmpty()) {
        if (const QString why = cli::writeTextFile(file, c.text); !why.isEmpty()) {
            print(stderr, QStringLiteral("tavrel-convert: %1\n").arg(why));
            return cli::kExitFailed;
        }
    } else if (o.output == cli::kStandardStream) {
        cli::writeStandardOutput(c.text.toUtf8());
        if (const QString fault = cli::standardOutputFault(); !fault.isEmpty()) {
            print(stderr, QStringLiteral("tavrel-convert: %1\n").arg(fault));
            return cli::kExitFailed;
        }
    }
    return cli::sendPicText(o.line, c.text, o.convert.waitText, o.verbose);
}

} // namespace

int main(int argc, char **argv)
{
    holdClosedStandardStreams();
#ifdef __GLIBC__
    // Every job allocates and frees the same few buffers: keep the freed memory in the
    // workers' heaps instead of giving it back and asking for it again, which takes a
    // process-wide lock and stalls the other workers.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
    // Every argument is the program's own, its bytes kept whole: a file name that is not
    // UTF-8 is opened and written by the bytes the shell gave.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << common::nameFromBytes(argv[i]);
    g_qtMessages = qInstallMessageHandler(filterQtMessages);
    QCoreApplication::setApplicationName(QStringLiteral("tavrel-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));

    const cli::ParsedCommandLine parsed = cli::parseCommandLine(arguments);
    if (!parsed.run) {
        print(stdout, parsed.standardOutput);
        print(stderr, parsed.standardError);
        return parsed.exitCode;
    }
    const cli::Options &o = parsed.options;
    const std::unique_ptr<QCoreApplication> toolkit = startToolkit(o.fontTable.wanted);
    g_qtWarningsShown = o.verbose;
    if (o.displayEeprom)
        return displayStoredPicture(o);
    if (o.fontTable.wanted)
        return cli::writeFontTable(o.fontTable, o.output);
    picture::setDecodeLimits(o.decodeLimits);
    const picture::ImageThreads threads = picture::startImageThreads();
    int status = cli::kExitFailed;
    if (threads.started == 0)
        print(stderr, QStringLiteral("tavrel-convert: cannot start the threads that convert "
                                     "pictures: not enough memory\n"));
    else
        status = o.send ? sendPicture(o) : cli::convertAndWrite(o);
    if (threads.lost > 0) {
        // The toolkit would wait for the workers that never started.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}

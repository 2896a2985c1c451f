#include "picture/decodechild.h"

#include "common/filenames.h"
#include "common/processmemory.h"
#include "picture/pictureformat.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

namespace picture {

namespace {

// The start of every request, so that a child of another version is not misread.
constexpr quint32 kProtocol = 0x54445233;

std::atomic<qint64> g_milliseconds{DecodeLimits().milliseconds};
std::atomic<qint64> g_megabytes{DecodeLimits().megabytes};
std::atomic<bool> g_inThisProcess{false};
std::atomic<qint64> g_childDecodes{0};
thread_local const std::atomic<bool> *t_stop = nullptr; // see watchDecodeStop()
// How often a decode that may be stopped looks at its flag.
constexpr int kStopStepMilliseconds = 10;
std::mutex g_programLock;
QString g_program;           // guarded by g_programLock
DecodeAdmission g_admission; // set before the first picture, then only read

// What comes back before the pixels, which follow as `pixelBytes` raw bytes, the rows of
// a QImage of `size` and `format`; or, when `asksFor` is set, the question whether the
// picture's `asksFor` bytes may be decoded, answered by one byte: kGoOn, or any other to
// skip the picture.
struct ResponseHead
{
    qint64 asksFor = 0;
    QString error;
    QStringList notes;
    QStringList warnings; // what the decoders said, for the parent to say again
    qint32 frames = 1;
    qint32 format = QImage::Format_Invalid;
    QSize size;
    qint64 bytesPerLine = 0;
    QByteArray colorSpace;  // the ICC profile of the picture's colour space, if it has one
    QList<QRgb> colorTable; // of an indexed picture
    qint64 pixelBytes = 0;
};

QDataStream &operator<<(QDataStream &out, const ResponseHead &h)
{
    return out << h.asksFor << h.error << h.notes << h.warnings << h.frames << h.format << h.size
               << h.bytesPerLine << h.colorSpace << h.colorTable << h.pixelBytes;
}

QDataStream &operator>>(QDataStream &in, ResponseHead &h)
{
    return in >> h.asksFor >> h.error >> h.notes >> h.warnings >> h.frames >> h.format >> h.size >>
           h.bytesPerLine >> h.colorSpace >> h.colorTable >> h.pixelBytes;
}

// A message on the pipe: its length as 8 bytes, then its bytes.
QByteArray framed(const QByteArray &payload)
{
    const quint64 length = quint64(payload.size());
    QByteArray frame(sizeof length, Qt::Uninitialized);
    std::memcpy(frame.data(), &length, sizeof length);
    return frame + payload;
}

constexpr char kGoOn = 'g';
constexpr char kSkip = 's';

// What the child is told with each picture besides the picture: its memory, and above
// how many bytes of pixels it asks before decoding (0: never).
struct RequestLimits
{
    qint64 megabytes = 0;
    qint64 askAbove = 0;
};

QByteArray requestBytes(const DecodeRequest &r, const RequestLimits &limits)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kProtocol << r.path << r.data << r.name << r.lcd << qint32(r.placement.fit)
        << qint32(r.placement.orientation.rotation) << qint32(r.placement.orientation.flip)
        << r.placement.cropAt << limits.megabytes << limits.askAbove;
    return framed(bytes);
}

bool readRequest(const QByteArray &bytes, DecodeRequest &r, RequestLimits &limits)
{
    QDataStream in(bytes);
    quint32 protocol = 0;
    qint32 fit = 0;
    qint32 rotation = 0;
    qint32 flip = 0;
    in >> protocol >> r.path >> r.data >> r.name >> r.lcd >> fit >> rotation >> flip >>
        r.placement.cropAt >> limits.megabytes >> limits.askAbove;
    r.placement.fit = Fit(fit);
    r.placement.orientation = {Rotation(rotation), Flip(flip)};
    return protocol == kProtocol && in.status() == QDataStream::Ok;
}

bool sameRequest(const DecodeRequest &a, const DecodeRequest &b)
{
    const Placement &p = a.placement;
    const Placement &q = b.placement;
    return a.path == b.path && a.data == b.data && a.name == b.name && a.lcd == b.lcd &&
           p.fit == q.fit && p.orientation.rotation == q.orientation.rotation &&
           p.orientation.flip == q.orientation.flip && p.cropAt == q.cropAt;
}

QString withName(const QString &name, const QString &why)
{
    return QStringLiteral("%1: %2").arg(name, why);
}

DecodedPicture refused(const QString &name, const QString &why)
{
    return {{}, common::Status::failure(withName(name, why))};
}

// Where the decoder's program is, by this program's own folder.
QString decoderBesideProgram()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QLatin1String(kDecoderProgramName);
    const QStringList candidates = {
        dir + u'/' + name,
        dir + QStringLiteral("/" TAVREL_LIBEXEC_FROM_BIN "/") + name,
#ifdef TAVREL_DECODER_IN_BUILD_TREE
        QStringLiteral(TAVREL_DECODER_IN_BUILD_TREE),
#endif
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
}

// The decoder's program beside this one or in its installation, found once: the threads'
// first pictures ask at the same moment, and the toolkit's path of this program is not
// safe to read from several threads before it is known.
QString findDecoder()
{
    const std::lock_guard lock(g_programLock);
    if (g_program.isEmpty())
        g_program = decoderBesideProgram();
    return g_program;
}

// A child that decodes the pictures of one thread, started with the first and kept.
class DecoderChild
{
public:
    DecoderChild() = default;
    DecoderChild(const DecoderChild &) = delete;
    DecoderChild &operator=(const DecoderChild &) = delete;
    ~DecoderChild() { stop(); }

    DecodedPicture decode(const DecodeRequest &request)
    {
        if (m_next && sameRequest(*m_next, request))
            m_next.reset();
        DecodedPicture decoded;
        try {
            decoded = decodeNow(request);
        } catch (...) {
            // Stopped in the middle of an answer (no memory for its text or its pixels):
            // what the child still sends would be read as the next answer.
            kill();
            m_next.reset();
            throw;
        }
        // A child that refused a picture may be ending (one out of memory does).
        if (decoded.status.ok())
            sendNext();
        m_next.reset();
        return decoded;
    }

    void setNext(const DecodeRequest &request) { m_next = request; }

private:
    DecodedPicture decodeNow(const DecodeRequest &request)
    {
        QDeadlineTimer deadline(g_milliseconds.load());
        const bool hadAhead = m_ahead.has_value();
        const bool sentAhead = hadAhead && sameRequest(*m_ahead, request);
        m_ahead.reset();
        if (stopRequested()) {
            if (hadAhead)
                kill();
            return refused(request.name, QStringLiteral("the decoding was stopped"));
        }
        if (sentAhead && isRunning()) {
            // An answer under way was only waiting for this thread.
            deadline = m_process->bytesAvailable() > 0 || m_process->waitForReadyRead(0)
                           ? deadline
                           : m_aheadDeadline;
        } else {
            // What the child decodes ahead is of no use: a new child decodes this.
            if (hadAhead || !isRunning())
                kill();
            if (!m_process) {
                if (const QString why = start(); !why.isEmpty())
                    return refused(request.name, why);
            }
            if (!send(requestBytes(request, requestLimits()), deadline))
                return failed(request.name, deadline);
        }
        ResponseHead head;
        if (const HeadRead got = receiveHead(head, deadline); got != HeadRead::Whole)
            return unanswered(request.name, got, deadline);
        if (head.asksFor > 0) {
            // The time waited for the memory is not the picture's.
            const QString why = g_admission(head.asksFor);
            deadline = QDeadlineTimer(g_milliseconds.load());
            if (!send(QByteArray(1, why.isEmpty() ? kGoOn : kSkip), deadline))
                return failed(request.name, deadline);
            if (!why.isEmpty())
                return refused(request.name, why);
            if (const HeadRead got = receiveHead(head, deadline); got != HeadRead::Whole)
                return unanswered(request.name, got, deadline);
        }
        for (const QString &warning : std::as_const(head.warnings))
            qWarning().noquote() << warning;
        if (!head.error.isEmpty()) {
            DecodedPicture out{{}, common::Status::failure(head.error)};
            out.notes = head.notes;
            return out;
        }
        QImage image;
        try {
            image = QImage(head.size, QImage::Format(head.format));
        } catch (const std::bad_alloc &) {
            image = QImage();
        }
        if (image.isNull() || image.bytesPerLine() != head.bytesPerLine ||
            image.sizeInBytes() != head.pixelBytes) {
            // The pixels are still on their way: this child is of no more use.
            stop();
            return image.isNull() ? refused(request.name, QLatin1String(kOutOfMemory))
                                  : nonsense(request.name);
        }
        if (!receive(reinterpret_cast<char *>(image.bits()), head.pixelBytes, deadline))
            return failed(request.name, deadline);
        image.setColorTable(head.colorTable);
        if (!head.colorSpace.isEmpty())
            image.setColorSpace(QColorSpace::fromIccProfile(head.colorSpace));
        return {image, {}, head.frames, head.notes};
    }

    static RequestLimits requestLimits()
    {
        return {g_megabytes.load(), g_admission ? kAdmissionAboveBytes : 0};
    }

    bool isRunning() const { return m_process && m_process->state() == QProcess::Running; }

    // The next request, sent to a child that has answered all before it.
    void sendNext()
    {
        std::optional<DecodeRequest> next;
        next.swap(m_next);
        if (!next || !isRunning() || stopRequested())
            return;
        m_aheadDeadline = QDeadlineTimer(g_milliseconds.load());
        if (send(requestBytes(*next, requestLimits()), m_aheadDeadline))
            m_ahead = std::move(next);
        else
            stop();
    }

    QString start()
    {
        const QString program = findDecoder();
        if (program.isEmpty())
            return QStringLiteral("cannot find the picture decoder %1")
                .arg(QLatin1String(kDecoderProgramName));
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(program, {});
        if (!m_process->waitForStarted(-1)) {
            const QString why = m_process->errorString();
            m_process.reset();
            return QStringLiteral("cannot start the picture decoder %1: %2").arg(program, why);
        }
        return {};
    }

    void stop()
    {
        if (!m_process)
            return;
        if (m_process->state() != QProcess::NotRunning) {
            m_process->closeWriteChannel();
            if (!m_process->waitForFinished(100)) {
                m_process->kill();
                m_process->waitForFinished(-1);
            }
        }
        m_process.reset();
        m_ahead.reset();
    }

    // Ends the child at once, whatever it does.
    void kill()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(-1);
        }
        stop();
    }

    bool send(const QByteArray &bytes, const QDeadlineTimer &deadline)
    {
        QProcess &p = *m_process;
        p.write(bytes);
        while (p.bytesToWrite() > 0) {
            if (!waitWithin(deadline, [&p](int ms) { return p.waitForBytesWritten(ms); }))
                return false;
        }
        return true;
    }

    enum class HeadRead
    {
        Whole,
        Missing,
        Nonsense
    };

    // The next answer's head.
    HeadRead receiveHead(ResponseHead &head, const QDeadlineTimer &deadline)
    {
        quint64 length = 0;
        if (!receive(reinterpret_cast<char *>(&length), sizeof length, deadline) ||
            length > quint64(1) << 30)
            return HeadRead::Missing;
        QByteArray headBytes(qsizetype(length), Qt::Uninitialized);
        if (!receive(headBytes.data(), qint64(length), deadline))
            return HeadRead::Missing;
        QDataStream in(headBytes);
        in >> head;
        return in.status() == QDataStream::Ok ? HeadRead::Whole : HeadRead::Nonsense;
    }

    DecodedPicture unanswered(const QString &name, HeadRead got, const QDeadlineTimer &deadline)
    {
        if (got == HeadRead::Nonsense) {
            stop();
            return nonsense(name);
        }
        return failed(name, deadline);
    }

    static DecodedPicture nonsense(const QString &name)
    {
        return refused(name, QStringLiteral("the picture decoder answered nonsense"));
    }

    static int waitTime(const QDeadlineTimer &deadline)
    {
        return int(std::max<qint64>(deadline.remainingTime(), 0));
    }

    static bool stopRequested() { return t_stop && t_stop->load(); }

    // Waits as `wait` does, up to the deadline; while a stop is watched, in short steps
    // that look at it between them. False when the wait failed or the decode was stopped.
    template <typename Wait> bool waitWithin(const QDeadlineTimer &deadline, Wait wait)
    {
        if (!t_stop)
            return wait(waitTime(deadline));
        while (!t_stop->load()) {
            const int step = std::min(waitTime(deadline), kStopStepMilliseconds);
            if (wait(step))
                return true;
            if (step == 0 || m_process->state() != QProcess::Running)
                return false;
        }
        return false;
    }

    bool receive(char *to, qint64 count, const QDeadlineTimer &deadline)
    {
        QProcess &p = *m_process;
        while (count > 0) {
            if (p.bytesAvailable() == 0 &&
                !waitWithin(deadline, [&p](int ms) { return p.waitForReadyRead(ms); }))
                return false;
            const qint64 got = p.read(to, count);
            if (got < 0)
                return false;
            to += got;
            count -= got;
        }
        return true;
    }

    // Why the child gave no whole answer: its time ran out, or it died. Either way it is
    // stopped; the next picture starts another.
    DecodedPicture failed(const QString &name, const QDeadlineTimer &deadline)
    {
        QProcess &p = *m_process;
        if (stopRequested()) {
            kill();
            return refused(name, QStringLiteral("the decoding was stopped"));
        }
        const bool late = deadline.hasExpired() && p.state() == QProcess::Running;
        if (late) {
            p.kill();
            p.waitForFinished(-1);
        } else if (p.state() != QProcess::NotRunning) {
            p.waitForFinished(waitTime(deadline));
        }
        QString why;
        if (late)
            why = QStringLiteral("drawing it takes too long");
        else if (p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::CrashExit)
            why = QStringLiteral("cannot decode the picture: the decoder stopped (signal %1)")
                      .arg(p.exitCode());
        else
            why = QStringLiteral("cannot decode the picture: the decoder ended");
        stop();
        return refused(name, why);
    }

    std::unique_ptr<QProcess> m_process;
    std::optional<DecodeRequest> m_next;  // to be sent after the next answer
    std::optional<DecodeRequest> m_ahead; // sent, its answer not yet taken
    QDeadlineTimer m_aheadDeadline;       // of m_ahead, from when it was sent
};

DecoderChild &threadChild()
{
    thread_local DecoderChild child;
    return child;
}

// The child's side.

// What the decoders say while a picture is decoded, and whether any of it tells of memory
// that could not be had or of a part of the picture that could not be made.
struct DecoderMessages
{
    std::mutex lock;
    QStringList said;
    bool outOfMemory = false;
    bool partMissing = false;
};

DecoderMessages g_messages;
std::atomic<bool> g_failedAllocation{false};

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const std::lock_guard lock(g_messages.lock);
    g_messages.said << message;
    if (message.contains(QLatin1String("out of memory"), Qt::CaseInsensitive) ||
        message.contains(QLatin1String("insufficient memory"), Qt::CaseInsensitive))
        g_messages.outOfMemory = true;
    // The SVG renderer leaves out an inline picture it cannot make, and says so.
    if (message.contains(QLatin1String("Could not create image"), Qt::CaseInsensitive))
        g_messages.partMissing = true;
}

#ifdef __GLIBC__
// What the image libraries write on standard error themselves (libpng, libtiff) goes with
// the answer too, a line a message.
ssize_t collectLibraryText(void *, const char *text, size_t size)
{
    static thread_local QByteArray line;
    line.append(text, qsizetype(size));
    qsizetype end = 0;
    while ((end = line.indexOf('\n')) >= 0) {
        const QString said = QString::fromLocal8Bit(line.left(end));
        line.remove(0, end + 1);
        const std::lock_guard lock(g_messages.lock);
        g_messages.said << said;
    }
    return ssize_t(size);
}
#endif

bool readAll(int fd, char *to, qint64 count)
{
    while (count > 0) {
        const ssize_t n = ::read(fd, to, std::size_t(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        to += n;
        count -= n;
    }
    return true;
}

bool writeAll(int fd, const char *from, qint64 count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, from, std::size_t(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += n;
        count -= n;
    }
    return true;
}

// What the process held before its first picture (-1: not yet read), the ground of each
// picture's limit: reading it takes the kernel a walk over the process's mappings, too
// slow to do for every picture.
qint64 g_heldBeforePictures = -1;

// Lets the next picture take `megabytes` more address space than the process held before
// its first picture, or any (0) while the answer is made or the toolkit starts. Under
// AddressSanitizer, which reserves terabytes of address space for its own bookkeeping,
// there is no such limit.
void limitAddressSpace(qint64 megabytes)
{
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(megabytes);
#else
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    if (megabytes > 0 && g_heldBeforePictures < 0)
        g_heldBeforePictures = common::addressSpaceInUse();
    const rlim_t wanted =
        megabytes > 0 ? rlim_t(g_heldBeforePictures + megabytes * 1024 * 1024) : limit.rlim_max;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

// The toolkit, for an SVG's text and painting, without a display. It takes longer to start
// than most pictures take to decode, so it is started for the first picture that may need
// it: an SVG, or one whose first bytes tell no format.
void startToolkitFor(const QByteArray &format, std::unique_ptr<QGuiApplication> &toolkit)
{
    if (QCoreApplication::instance())
        return;
    if (!format.isEmpty() && !isVectorFormat(format))
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_NO_GLIB", "1");
    static char name[] = "tavrel-decode";
    static char *toolkitArgv[] = {name, nullptr};
    static int toolkitArgc = 1;
    limitAddressSpace(0); // the last picture's limit is not the toolkit's
    toolkit = std::make_unique<QGuiApplication>(toolkitArgc, toolkitArgv);
    g_heldBeforePictures = -1; // the toolkit's own memory is not the pictures'
}

// The picture's first bytes, enough to tell its format (empty when it cannot be read).
QByteArray startOf(const DecodeRequest &request)
{
    if (request.path.isEmpty())
        return request.data.left(64);
    QFile file;
    return common::openForReading(file, request.path).ok() ? file.read(64) : QByteArray();
}

// The bytes of a PNG's pixels from its IHDR chunk, which comes first in every PNG; 0 when
// the bytes are not such a start. A batch's frames are PNGs as a rule: read so, they cost
// no image reader.
qint64 pngPixelBytes(const QByteArray &start)
{
    if (start.size() < 25 || start.mid(12, 4) != "IHDR")
        return 0;
    const auto number = [&](int at) { return qFromBigEndian<quint32>(start.constData() + at); };
    const int bytesPerPixel = start.at(24) == 16 ? 8 : 4; // 16 bits a channel: RGBA64
    return qint64(number(16)) * qint64(number(20)) * bytesPerPixel;
}

// The bytes of the picture's pixels as its header tells its size and kind, before it is
// decoded; 0 when the header tells none (an SVG is drawn at the size it is shown).
qint64 headerPixelBytes(const DecodeRequest &request, const QByteArray &start,
                        const QByteArray &format)
{
    if (format == "png")
        return pngPixelBytes(start);
    if (format.isEmpty() || isVectorFormat(format))
        return 0;
    QFile file;
    QBuffer buffer;
    QIODevice *device = &file;
    if (request.path.isEmpty()) {
        buffer.setData(request.data);
        device = &buffer;
        if (!buffer.open(QIODevice::ReadOnly))
            return 0;
    } else if (!common::openForReading(file, request.path).ok()) {
        return 0;
    }
    QImageReader reader(device, format);
    QSize size;
    try {
        size = reader.size();
    } catch (const std::bad_alloc &) {
        return 0; // the decoding finds the same and says so
    }
    if (!size.isValid())
        return 0;
    const QImage::Format kind = reader.imageFormat();
    const int bits = kind == QImage::Format_Invalid
                         ? 32
                         : std::max(32, int(QImage::toPixelFormat(kind).bitsPerPixel()));
    return qint64(size.width()) * size.height() * bits / 8;
}

// Asks the parent whether a picture of `pixelBytes` may be decoded: true to go on.
bool mayDecode(int answers, qint64 pixelBytes, bool &connected)
{
    ResponseHead question;
    question.asksFor = pixelBytes;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << question;
    const QByteArray frame = framed(bytes);
    char reply = kSkip;
    connected =
        writeAll(answers, frame.constData(), frame.size()) && readAll(STDIN_FILENO, &reply, 1);
    return connected && reply == kGoOn;
}

} // namespace

bool saysOutOfMemory(const QString &error)
{
    return error.contains(QStringLiteral(": ") + QLatin1String(kOutOfMemory));
}

void setDecodeAdmission(DecodeAdmission admission)
{
    g_admission = std::move(admission);
}

void noteFailedAllocation()
{
    g_failedAllocation = true;
}

int serveDecodeRequests()
{
    decodeInThisProcess();
    // The answers go out on a descriptor of their own; anything a library prints on
    // standard output goes to standard error instead of into an answer.
    const int answers = ::dup(STDOUT_FILENO);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    qInstallMessageHandler(collectMessage);
#ifdef __GLIBC__
    cookie_io_functions_t functions{};
    functions.write = collectLibraryText;
    if (std::FILE *const collector = fopencookie(nullptr, "w", functions)) {
        std::setvbuf(collector, nullptr, _IOLBF, 0);
        stderr = collector;
    }
#endif
    std::unique_ptr<QGuiApplication> toolkit;
    while (true) {
        quint64 length = 0;
        if (!readAll(STDIN_FILENO, reinterpret_cast<char *>(&length), sizeof length))
            return 0;
        if (length > quint64(kMaxPictureFileBytes) + (quint64(1) << 20))
            return 1;
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        if (!readAll(STDIN_FILENO, bytes.data(), qint64(length)))
            return 1;
        DecodeRequest request;
        RequestLimits limits;
        if (!readRequest(bytes, request, limits))
            return 1;
        bytes = QByteArray();
        {
            const std::lock_guard lock(g_messages.lock);
            g_messages.said.clear();
            g_messages.outOfMemory = false;
            g_messages.partMissing = false;
        }
        g_failedAllocation = false;
        const QByteArray start = startOf(request);
        const QByteArray format = formatByContent(start);
        startToolkitFor(format, toolkit);
        limitAddressSpace(limits.megabytes);
        if (limits.askAbove > 0) {
            const qint64 pixelBytes = headerPixelBytes(request, start, format);
            bool connected = true;
            if (pixelBytes > limits.askAbove && !mayDecode(answers, pixelBytes, connected)) {
                if (!connected)
                    return 1;
                continue;
            }
        }
        DecodedPicture decoded;
        bool outOfMemory = false;
        try {
            decoded = decodeHere(request);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
        limitAddressSpace(0); // the answer's memory is not the picture's
        ResponseHead head;
        {
            const std::lock_guard lock(g_messages.lock);
            head.warnings = g_messages.said;
            outOfMemory = outOfMemory || g_messages.outOfMemory || g_failedAllocation;
            if (g_messages.partMissing && decoded.status.ok())
                decoded =
                    refused(request.name, QStringLiteral("a picture inside it cannot be made"));
        }
        if (outOfMemory)
            decoded = refused(request.name, QStringLiteral("it needs more memory than allowed"));
        head.notes = decoded.notes;
        if (!decoded.status.ok()) {
            head.error = decoded.status.error();
        } else {
            const QImage &image = decoded.image;
            head.frames = decoded.frameCount;
            head.format = image.format();
            head.size = image.size();
            head.bytesPerLine = image.bytesPerLine();
            head.pixelBytes = image.sizeInBytes();
            head.colorTable = image.colorTable();
            if (image.colorSpace().isValid())
                head.colorSpace = image.colorSpace().iccProfile();
        }
        QByteArray headBytes;
        QDataStream out(&headBytes, QIODevice::WriteOnly);
        out << head;
        const QByteArray frame = framed(headBytes);
        if (!writeAll(answers, frame.constData(), frame.size()) ||
            !writeAll(answers, reinterpret_cast<const char *>(decoded.image.constBits()),
                      head.pixelBytes))
            return 1;
        // After a failed allocation the libraries may be in any state: a new child takes
        // the next picture.
        if (outOfMemory)
            return 0;
    }
}

void setDecodeLimits(const DecodeLimits &limits)
{
    g_milliseconds = limits.milliseconds;
    g_megabytes = limits.megabytes;
}

DecodeLimits decodeLimits()
{
    return {g_milliseconds.load(), g_megabytes.load()};
}

void setDecoderProgram(const QString &path)
{
    const std::lock_guard lock(g_programLock);
    g_program = path;
}

void decodeInThisProcess()
{
    g_inThisProcess = true;
}

void watchDecodeStop(const std::atomic<bool> *stop)
{
    t_stop = stop;
}

qint64 childDecodeCount()
{
    return g_childDecodes.load();
}

DecodedPicture decodeInChild(const DecodeRequest &request)
{
    if (g_inThisProcess)
        return decodeHere(request);
    ++g_childDecodes;
    return threadChild().decode(request);
}

void decodeNextInChild(const DecodeRequest &request)
{
    if (!g_inThisProcess)
        threadChild().setNext(request);
}

} // namespace picture

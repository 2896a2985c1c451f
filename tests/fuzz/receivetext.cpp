// Fuzz target for the receive window rules: chunks as reads from the port deliver them,
// each through receivedForWindow and appended to the window text with keepNewest, as the
// receive window does.
//
// Input: the first byte is how many times the chunk sequence arrives (1 + byte), so that
// a short input can fill the window past its limit; then chunks, each a length byte and
// that many bytes (fewer at the end of the input).

#include "link/receivetext.h"
#include "promise.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using fuzz::expectPromise;

namespace {

constexpr const char *kTarget = "receive text";
constexpr int kLimit = piclink::kReceiveWindowLimit;
// Enough reads to fill the window several times over, few enough to keep each run quick.
constexpr int kMaxReads = 256;
constexpr qsizetype kMaxReceived = 3 * kLimit;

QList<QByteArray> chunksOf(const uint8_t *data, size_t size)
{
    QList<QByteArray> chunks;
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        chunks << QByteArray(reinterpret_cast<const char *>(data) + at + 1, qsizetype(length));
        at += 1 + length;
    }
    return chunks;
}

// One read: LFs and the PIC's XON (0x11) and XOFF (0x13) gone, each CR followed by one
// LF, nothing else changed.
void checkRead(const QString &raw, const QString &shown)
{
    QString expected;
    for (const QChar c : raw) {
        if (c == u'\n' || c == QChar(0x11) || c == QChar(0x13))
            continue;
        expected += c;
        if (c == u'\r')
            expected += u'\n';
    }
    expectPromise(shown == expected, kTarget,
                  "a read shows its text with every LF, XON and XOFF dropped and every CR "
                  "followed by an LF");
}

// `received` is everything the rules produced so far; `window` what the window shows.
void checkWindow(const QString &received, const QString &window)
{
    expectPromise(window.size() <= kLimit, kTarget, "the window never holds over 10000 characters",
                  [&] { return QString::number(window.size()); });
    expectPromise(received.endsWith(window), kTarget,
                  "the window is the newest part of what was received");
    // Only the oldest characters go, and at most one more to keep a CR LF whole.
    const qsizetype least = std::min<qsizetype>(received.size(), kLimit) - 1;
    expectPromise(window.size() >= least, kTarget,
                  "the window keeps the newest 10000 characters (9999 after a cut CR LF)", [&] {
                      return QStringLiteral("%1 of %2").arg(window.size()).arg(received.size());
                  });
    expectPromise(!window.startsWith(u'\n'), kTarget,
                  "the window never starts with the LF of a cut CR LF");
}

// The window's line breaks all whole: every CR followed by an LF (but for a CR as the last
// character) and no lone LF. As every read is checked and the window is the newest part of
// them, this holds after each read; it is checked in full on the last window only, so that
// a long run of reads stays quick.
void checkLineBreaks(const QString &window)
{
    for (qsizetype i = 0; i < window.size(); ++i) {
        if (window[i] == u'\n')
            expectPromise(i > 0 && window[i - 1] == u'\r', kTarget, "the window has no lone LF",
                          [&] { return QStringLiteral("at %1 of %2").arg(i).arg(window.size()); });
        if (window[i] == u'\r' && i + 1 < window.size())
            expectPromise(window[i + 1] == u'\n', kTarget,
                          "every CR in the window is followed by an LF",
                          [&] { return QStringLiteral("at %1 of %2").arg(i).arg(window.size()); });
    }
}

QByteArray chunk(const QByteArray &bytes)
{
    return QByteArray(1, char(bytes.size())) + bytes;
}

} // namespace

int fuzzReceiveText(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int rounds = 1 + data[0];
    const QList<QByteArray> chunks = chunksOf(data + 1, size - 1);
    QString received;
    QString window;
    int reads = 0;
    for (int round = 0; round < rounds && reads < kMaxReads && received.size() <= kMaxReceived;
         ++round) {
        for (const QByteArray &bytes : chunks) {
            if (reads == kMaxReads || received.size() > kMaxReceived)
                break;
            if (bytes.isEmpty()) // the window does nothing for a read that brought nothing
                continue;
            ++reads;
            const QString raw = QString::fromLatin1(bytes);
            const QString shown = piclink::receivedForWindow(raw);
            checkRead(raw, shown);
            received += shown;
            window = piclink::keepNewest(window + shown);
            checkWindow(received, window);
        }
    }
    checkLineBreaks(window);
    return 0;
}

QList<QByteArray> seedsReceiveText()
{
    // A line of a PIC's answer, 100 characters with its CR LF.
    const QByteArray line =
        QByteArray("Chunk stored, next address ").leftJustified(98, '.') + "\r\n";
    return {
        // Answers with CR LF whole, split across reads, and LF or CR alone.
        '\0' + chunk("OK\r") + chunk("\nREADY\r\n") + chunk("\r") + chunk("\n") + chunk("\n\n"),
        '\0' + chunk("Waiting for data\r\n") + chunk("only LF\n") + chunk("only CR\r\r"),
        // Enough rounds to pass the window's limit, some cuts falling inside a CR LF.
        char(60) + chunk(line) + chunk(line.left(99)) + chunk("\n"),
        char(120) + chunk(line.left(37)) + chunk("\r") + chunk("\n" + line.left(40)),
        char(255) + chunk(QByteArray(200, '\r')) + chunk(QByteArray(3, 'x')),
        // The handshake's XON after every chunk, between and inside the answers.
        char(40) + chunk("\x11\x11OK\r\x11") + chunk("\n\x13READY\x11\r\n"),
    };
}

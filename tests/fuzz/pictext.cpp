// Fuzz target for the reader of prepared PIC texts: the first byte picks the wait
// text, the rest is the text. A text it reads whole must be made again, character for
// character, from the header, the wait text and the chunks it found.

#include "link/pictext.h"
#include "promise.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

using fuzz::expectPromise;

namespace {

constexpr const char *kTarget = "PIC-text reader";

const std::array<const char *, 5> kWaits{"]", "<>", "]]]", "q", " "};

} // namespace

int fuzzPicText(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString wait = QString::fromLatin1(kWaits[std::size_t(data[0] % kWaits.size())]);
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const piclink::PicText t = piclink::parsePicText(text, wait);
    if (!t.ok()) {
        expectPromise(!t.error.message.isEmpty(), kTarget, "a fault comes with its words");
        expectPromise(t.error.position >= 0 && t.error.position <= text.size() + 1, kTarget,
                      "a fault stands inside the text or just after it",
                      [&] { return QString::number(t.error.position); });
        return 0;
    }
    const piclink::PicHeader &h = t.header;
    expectPromise(h.buffer >= 2 && h.buffer <= 128 && (h.buffer & (h.buffer - 1)) == 0, kTarget,
                  "the buffer is a power of two from 2 to 128");
    expectPromise(h.length >= 10 && h.length <= text.size(), kTarget,
                  "the header stands at the front of the text");
    // Header, then the wait text and a chunk of `buffer` characters, the last shorter.
    QString again = text.left(h.length);
    int chunks = 0;
    for (qsizetype at = 0; at < t.data.size(); at += h.buffer, ++chunks)
        again += wait + t.data.mid(at, h.buffer);
    if (t.closingBlank)
        again += u' ';
    expectPromise(chunks == t.chunks, kTarget, "the chunks are the data cut by the buffer");
    expectPromise(again == text, kTarget, "the text is its header, waits and chunks",
                  [&] { return again.left(80); });
    return 0;
}

QList<QByteArray> seedsPicText()
{
    QList<QByteArray> seeds;
    QByteArray data;
    for (int i = 0; i < 200; ++i)
        data += "0123456789abcdef"[(i * 7) % 16];
    const char waits[] = {0, 1, 2, 3};
    for (int w : waits) {
        const QByteArray wait = kWaits[std::size_t(w)];
        for (const QByteArray &head : {QByteArray("*02000000A"), QByteArray("*11003E8014"),
                                       QByteArray("*308000005"), QByteArray("*0800000064")}) {
            const int buffer = head.mid(2, 2).toInt(nullptr, 16);
            QByteArray text = char(w) + head;
            for (int at = 0; at < data.size(); at += buffer)
                text += wait + data.mid(at, buffer);
            seeds << text << text + ' ';
        }
    }
    seeds << QByteArray("\x00*0", 3) << QByteArray("\x00*020000") << QByteArray("\x01*Z<>");
    return seeds;
}

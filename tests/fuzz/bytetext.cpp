// Fuzz target for the decoder of byte texts (the output window read back into the
// picture). The first byte picks the LCD size, the byte matrix, the bit sense and the
// line breaks; the next four give the lengths of the format, delimiter, header and
// footer texts, taken from the data after them; the rest is the text. A text the
// decoder reads must be exactly what Convert writes for the picture it gives back.

#include "common/characters.h"
#include "convert/byteconvert.h"
#include "convert/bytedecode.h"
#include "convert/sourcetext.h"
#include "promise.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

using fuzz::expectPromise;

namespace {

constexpr const char *kTarget = "byte-text decoder";

constexpr std::array<std::array<int, 2>, 7> kLcds{
    {{240, 64}, {128, 64}, {128, 32}, {256, 128}, {240, 128}, {128, 128}, {256, 64}}};

// The cell texts the raw read would have stored for the picture: a 1 bit is black when
// oneIsBlack, else white; most significant bit on the left.
QList<QStringList> rowsOf(const QImage &picture, bool oneIsBlack)
{
    QList<QStringList> rows;
    for (int y = 0; y < picture.height(); ++y) {
        QStringList cells;
        for (int c = 0; c < picture.width() / 8; ++c) {
            int byte = 0;
            for (int b = 0; b < 8; ++b) {
                const bool black = (picture.pixel(8 * c + b, y) & 0xFFFFFF) == 0;
                if (black == oneIsBlack)
                    byte |= 0x80 >> b;
            }
            cells << QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0'));
        }
        rows << cells;
    }
    return rows;
}

QString encoded(const QImage &picture, const convert::DecodeSettings &s)
{
    convert::ByteMatrix matrix;
    const convert::OutputFormat &texts = s.form.texts;
    const convert::ConvertResult body =
        s.horizontal
            ? convert::horizontalBytes(rowsOf(picture, s.oneIsBlack), s.width, s.height, texts)
            : convert::verticalBytes(picture, s.width, s.height, texts, matrix);
    return convert::sourceText(body.body, body.count, s.form);
}

// The line breaks of the first byte's top bits: bytes per line, and statement lines
// ("db " before each, no delimiter at their ends) or indented ones.
void setLines(convert::SourceForm &form, uint8_t bits)
{
    constexpr std::array<int, 4> kPerLine{0, 3, 16, 1};
    form.perLine = kPerLine[std::size_t((bits >> 5) & 3)];
    const bool statements = bits & 0x80;
    form.lineStart = statements ? QStringLiteral("db ") : QString();
    form.indent = statements ? QString() : QStringLiteral("  ");
    form.delimiterAtLineEnd = !statements;
}

// A text as the decoder reads it: blanks around it, CR LF for LF and a missing final line
// break make no difference.
QString asWritten(const QString &text, const convert::SourceForm &form)
{
    QString t = convert::lowerCased(common::trimBlanks(text));
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (form.perLine > 0 && !t.endsWith(u'\n'))
        t += u'\n';
    return t;
}

} // namespace

int fuzzByteText(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    convert::DecodeSettings settings;
    settings.width = kLcds[std::size_t(data[0] % 7)][0];
    settings.height = kLcds[std::size_t(data[0] % 7)][1];
    settings.horizontal = data[0] & 0x08;
    settings.oneIsBlack = data[0] & 0x10;
    const QString all =
        QString::fromLatin1(reinterpret_cast<const char *>(data + 5), qsizetype(size - 5));
    qsizetype at = 0;
    auto take = [&](uint8_t length) {
        const QString piece = all.mid(at, length % 5);
        at += piece.size();
        return piece;
    };
    settings.form.texts.format = take(data[1]);
    settings.form.texts.delimiter = take(data[2]);
    settings.form.texts.header = take(data[3]);
    settings.form.texts.footer = take(data[4]);
    setLines(settings.form, data[0]);
    const QString text = all.mid(at);

    const convert::DecodedBytes d = convert::decodeBytes(text, settings);
    expectPromise(d.picture.size() == QSize(settings.width, settings.height), kTarget,
                  "the picture has the LCD's size");
    expectPromise(d.bytesExpected == settings.width * settings.height / 8, kTarget,
                  "the bytes expected are those of the LCD");
    expectPromise(d.bytesDecoded >= 0 && d.bytesDecoded <= d.bytesExpected, kTarget,
                  "no more bytes are decoded than the LCD holds");
    for (int y = 0; y < d.picture.height(); ++y)
        for (int x = 0; x < d.picture.width(); ++x) {
            const QRgb p = d.picture.pixel(x, y);
            expectPromise(p == 0xFF000000u || p == 0xFFFFFFFFu, kTarget,
                          "every pixel is exactly black or white");
        }
    if (!d.ok()) {
        expectPromise(!d.error.message.isEmpty(), kTarget, "a fault comes with its words");
        expectPromise(d.error.position >= 1 && d.error.position <= text.size() + 1, kTarget,
                      "a fault stands inside the text or just after it",
                      [&] { return QString::number(d.error.position); });
        return 0;
    }
    expectPromise(d.bytesDecoded == d.bytesExpected, kTarget, "a text read whole gives every byte");
    const QString again = encoded(d.picture, settings);
    expectPromise(asWritten(again, settings.form) == asWritten(text, settings.form), kTarget,
                  "a text the decoder reads is what Convert writes for its picture",
                  [&] { return again.left(80); });
    return 0;
}

QList<QByteArray> seedsByteText()
{
    QList<QByteArray> seeds;
    QImage picture(128, 32, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < 128; ++x)
        picture.setPixel(x, (x * 3) % 32, qRgb(0, 0, 0));
    struct Texts
    {
        const char *format, *delimiter, *header, *footer;
    };
    const Texts texts[] = {
        {"", "", "", ""}, {"0x", ", ", "{", "};"}, {"$", ",", "", ""}, {"0X", ",x", "db ", ""}};
    for (const int lines : {0x00, 0x40, 0xA0}) {
        for (bool horizontal : {false, true}) {
            for (const Texts &t : texts) {
                convert::DecodeSettings s;
                s.width = 128;
                s.height = 32;
                s.horizontal = horizontal;
                s.form.texts = {QString::fromLatin1(t.format), QString::fromLatin1(t.delimiter),
                                QString::fromLatin1(t.header), QString::fromLatin1(t.footer)};
                setLines(s.form, uint8_t(lines));
                const QByteArray pieces = QByteArray(t.format) + t.delimiter + t.header + t.footer;
                QByteArray seed;
                // 128 x 32 is size 2; the lines' bits shift its index, so add what brings
                // it back to 2 modulo 7.
                const int first = lines | (horizontal ? 0x18 : 0);
                seed += char(first + (2 - first % 7 + 7) % 7);
                for (const char *p : {t.format, t.delimiter, t.header, t.footer})
                    seed += char(qstrlen(p));
                seed += pieces + encoded(picture, s).toLatin1();
                seeds << seed;
            }
        }
    }
    seeds << QByteArray("\x02\0\0\0\0", 5) + QByteArray(1023, 'f') + 'g';
    return seeds;
}

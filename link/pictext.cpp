/*
 * Reads a prepared PIC text back into its header and chunk data, and names the first place where
 * it breaks the format. The parser goes strictly left to right: the wait text is checked first,
 * then the header, whose length and buffer the chunk loop depends on. picLayout then combines the
 * header's mode with what the caller expects, since a mode alone does not always settle the size
 * or the byte direction, and describeHeader puts both into words. textPosition leads from a place
 * in the joined data back to the text.
 */
#include "link/pictext.h"

#include "common/characters.h"
#include "common/choicelist.h"
#include "common/lcdsizes.h"
#include "link/picprotocol.h"

#include <algorithm>
#include <iterator>

namespace piclink {

namespace {

constexpr qsizetype kFieldsStart = 4;     // after "*", the mode and two buffer digits
constexpr qsizetype kMinFieldDigits = 6;  // four address digits, "0", one delay digit
constexpr qsizetype kMaxFieldDigits = 11; // eight address digits, "0", two delay digits

// The index must be a valid LCD size, since it goes straight into the table; callers check it or
// take it from a loop over the sizes.
QString sizeLabel(int index)
{
    return QString::fromLatin1(common::kLcdSizes[std::size_t(index)].label);
}

QString sizeLabels(const QList<int> &indices)
{
    QStringList labels;
    for (const int i : indices)
        labels << sizeLabel(i);
    return common::choiceList(labels);
}

// The buffer sizes the PIC takes: "2, 4, ... or 128".
QString bufferSizes()
{
    return common::choiceList(common::numberTexts(kPicBuffers));
}

// The fields after the buffer: address digits, "0", delay digits. The delay has one
// digit below 16 and two (the first not 0) from 16, so at most one split fits. Gives
// -1 when the fields have that shape, else the index that should hold the "0".
qsizetype zeroFault(QStringView fields)
{
    const qsizetype n = fields.size();
    // Six digits leave room only for four address digits, the "0" and one delay digit, as in
    // "00000A". Fewer than six would index outside the fields, so callers check the length first.
    if (n == kMinFieldDigits)
        return fields[4] == u'0' ? -1 : 4;
    // "0000010" has the "0" at index 4 and a 1 after it: address 0000, delay hex 10. "1000005"
    // fails here because index 5 is 0, and fits the next test as address 10000, delay 5.
    if (fields[n - 3] == u'0' && fields[n - 2] != u'0')
        return -1; // two delay digits
    if (fields[n - 2] == u'0')
        return -1; // one delay digit after a longer address
    return n - 3;
}

// Serves one parse: the result is filled in as reading proceeds, so after a fault it still holds
// what was read before it. It keeps references to both texts, which must outlive it.
class Parser
{
public:
    Parser(const QString &text, const QString &wait) : m_text(text), m_wait(wait)
    {
        m_result.waitLength = wait.size();
        m_end = text.size();
    }

    PicText run()
    {
        // Must come first: the header's end is found by searching for the wait text, and one made
        // of hex digits alone could match inside the address. An empty wait text is refused here
        // too, so each step over it in readChunks moves forward.
        if (!readableWait())
            return fail(PicTextFault::UnreadableWait, -1, QString(), m_wait,
                        QStringLiteral("the wait text \"%1\" has no character that is not a hex "
                                       "digit, so the header and the chunks cannot be told apart")
                            .arg(m_wait));
        if (!readHeader())
            return m_result;
        readChunks();
        return m_result;
    }

private:
    bool readableWait() const
    {
        for (const QChar c : m_wait) {
            if (!common::isHexDigit(c))
                return true;
        }
        return false;
    }

    // Takes a 0-based index and stores a 1-based position, so the -1 passed for a bad wait text
    // becomes position 0, which is no character. The error is kept in m_result; the helpers that
    // return false ignore the returned copy.
    PicText fail(PicTextFault fault, qsizetype index, const QString &expected, const QString &found,
                 const QString &message, int chunk = 0)
    {
        PicTextError &e = m_result.error;
        e.fault = fault;
        e.position = index + 1;
        e.expected = expected;
        e.found = found;
        e.chunk = chunk;
        e.message = message;
        return m_result;
    }

    // Always false, like notHex and missingWait, so a reading step can record its fault and stop
    // in one return statement.
    bool endsInHeader(qsizetype index, const QString &expected)
    {
        fail(PicTextFault::TextEndsEarly, index, expected, QString(),
             QStringLiteral("the text ends at character %1 inside the header, expected %2")
                 .arg(index + 1)
                 .arg(expected));
        return false;
    }

    bool notHex(qsizetype index, const QString &field)
    {
        const QChar c = m_text[index];
        fail(PicTextFault::NotHexDigit, index, QStringLiteral("a hex digit"), QString(c),
             QStringLiteral("character %1 is %2, expected a hex digit of the %3")
                 .arg(index + 1)
                 .arg(common::quotedCharacter(c), field));
        return false;
    }

    bool missingWait(qsizetype index, int chunk, const QString &after)
    {
        const QString found = m_text.mid(index, m_wait.size());
        QString message = QStringLiteral("character %1 is %2, expected the wait text \"%3\" %4")
                              .arg(index + 1)
                              .arg(common::quotedCharacter(m_text[index]), m_wait, after);
        fail(PicTextFault::MissingWait, index, m_wait, found, message, chunk);
        return false;
    }

    // Each character is read only after its index is checked against the end. Mode and buffer are
    // stored as soon as they are accepted, but header.length is set only in takeFields, so a
    // header that fails part way never gets a length.
    bool readHeader()
    {
        if (m_end == 0)
            return endsInHeader(0, QStringLiteral("'*'"));
        if (m_text[0] != u'*') {
            fail(PicTextFault::NoStar, 0, QStringLiteral("*"), QString(m_text[0]),
                 QStringLiteral("character 1 is %1, expected '*' to begin the header")
                     .arg(common::quotedCharacter(m_text[0])));
            return false;
        }
        if (m_end < 2)
            return endsInHeader(1, QStringLiteral("the mode"));
        const QChar mode = m_text[1];
        if (mode != u'0' && mode != u'1' && mode != u'3' && mode != u'4') {
            fail(PicTextFault::BadMode, 1, QStringLiteral("0, 1, 3 or 4"), QString(mode),
                 QStringLiteral("character 2 is %1, expected the mode 0, 1, 3 or 4")
                     .arg(common::quotedCharacter(mode)));
            return false;
        }
        m_result.header.mode = mode;
        for (qsizetype i = 2; i < kFieldsStart; ++i) {
            if (i >= m_end)
                return endsInHeader(i, QStringLiteral("a hex digit of the buffer"));
            if (!common::isHexDigit(m_text[i]))
                return notHex(i, QStringLiteral("buffer"));
        }
        // Two hex digits, so "20" is 32; a value that is valid hex but no buffer size of the PIC
        // is refused.
        const int buffer = int(common::hexNumber(QStringView(m_text).mid(2, 2)));
        if (!kPicBuffers.contains(buffer)) {
            fail(PicTextFault::BadBuffer, 2, bufferSizes(), m_text.mid(2, 2),
                 QStringLiteral("the buffer \"%1\" at character 3 is %2, not %3")
                     .arg(m_text.mid(2, 2))
                     .arg(buffer)
                     .arg(bufferSizes()));
            return false;
        }
        m_result.header.buffer = buffer;
        return readFields();
    }

    // Address and delay: hex digits up to the first wait text.
    bool readFields()
    {
        // Searching from the fields on keeps a wait text such as "*" from matching the star that
        // opens the header.
        const qsizetype waitAt = m_text.indexOf(m_wait, kFieldsStart);
        const qsizetype fieldsEnd = waitAt >= 0 ? waitAt : m_end;
        const qsizetype len = fieldsEnd - kFieldsStart;
        // One digit more than allowed is scanned, so a run that is too long shows up as 12 digits
        // without reading all of a long text.
        const qsizetype scanEnd = std::min(fieldsEnd, kFieldsStart + kMaxFieldDigits + 1);
        qsizetype run = kFieldsStart;
        while (run < scanEnd && common::isHexDigit(m_text[run]))
            ++run;
        const QStringView fields = QStringView(m_text).mid(kFieldsStart, run - kFieldsStart);

        // The length tests stand before zeroFault because it needs at least six digits.
        const bool wholeFits = run == fieldsEnd && len >= kMinFieldDigits &&
                               len <= kMaxFieldDigits && zeroFault(fields) < 0;
        if (wholeFits) // the wait text follows, or the text is a header alone
            return takeFields(fields);

        // Fields that run on past a valid header: the wait text is missing after it.
        for (qsizetype l = kMinFieldDigits; l <= fields.size() && l <= kMaxFieldDigits; ++l) {
            // The shortest valid header wins. Fields "00000A41" do not fit as a whole, but their
            // first six digits do, so the wait text is reported missing at character 11, right
            // after them.
            if (zeroFault(fields.left(l)) < 0)
                return missingWait(kFieldsStart + l, 1, QStringLiteral("after the header"));
        }
        // The scan stopped at a character that is neither hex nor the start of a wait text. The
        // first four digits can only be address; after them the border to the delay is not known
        // yet.
        if (run < fieldsEnd && run < scanEnd)
            return notHex(run, run - kFieldsStart < 4 ? QStringLiteral("start address")
                                                      : QStringLiteral("start address or delay"));
        if (fields.size() > kMaxFieldDigits) {
            fail(PicTextFault::FieldsTooLong, kFieldsStart, QStringLiteral("at most 11 digits"),
                 fields.toString(),
                 QStringLiteral("the start address and delay from character 5 run on past %1 "
                                "hex digits without a wait text")
                     .arg(kMaxFieldDigits));
            return false;
        }
        if (len < kMinFieldDigits) {
            // Too few digits have two causes: the text itself ends, or a wait text comes too
            // early.
            if (waitAt < 0)
                return endsInHeader(m_end, QStringLiteral("the start address and delay"));
            fail(PicTextFault::FieldsTooShort, waitAt, QStringLiteral("6 digits"),
                 QString::number(len),
                 QStringLiteral("the wait text at character %1 ends the header after %2 start "
                                "address and delay digits, at least %3 belong there")
                     .arg(waitAt + 1)
                     .arg(len)
                     .arg(kMinFieldDigits));
            return false;
        }
        // Here the fields are 6 to 11 hex digits without a valid split, so zeroFault gives an
        // index and not -1.
        const qsizetype zero = kFieldsStart + zeroFault(fields);
        fail(PicTextFault::NoZeroBeforeDelay, zero, QStringLiteral("0"), QString(m_text[zero]),
             QStringLiteral("character %1 is %2, expected the '0' between the start address "
                            "and the delay")
                 .arg(zero + 1)
                 .arg(common::quotedCharacter(m_text[zero])));
        return false;
    }

    // Expects fields that zeroFault accepted. The address is what remains without the delay digits
    // and the "0" before them: "0000010" gives address 0, delay 16 and a header length of 4 + 7 =
    // 11.
    bool takeFields(QStringView fields)
    {
        const qsizetype n = fields.size();
        const bool twoDelayDigits =
            n > kMinFieldDigits && fields[n - 3] == u'0' && fields[n - 2] != u'0';
        const qsizetype delayDigits = twoDelayDigits ? 2 : 1;
        PicHeader &h = m_result.header;
        h.startAddress = common::hexNumber(fields.left(n - 1 - delayDigits));
        h.delay = int(common::hexNumber(fields.right(delayDigits)));
        h.length = kFieldsStart + n;
        return true;
    }

    // Each round takes one wait text and up to a buffer of data, and stops at the first fault.
    // With wait "~" and buffer 2, "~ab~c " gives two chunks and the data "abc"; the last chunk may
    // be short. A text that is only a header has no chunks and no fault.
    void readChunks()
    {
        const int buffer = m_result.header.buffer;
        const qsizetype w = m_wait.size();
        qsizetype end = m_end;
        // At most one blank is taken off as the closing one; further blanks before it count as
        // data.
        if (end > m_result.header.length && m_text[end - 1] == u' ') {
            m_result.closingBlank = true;
            --end;
        }
        qsizetype at = m_result.header.length;
        qsizetype chunkStart = at;
        while (at < end) {
            const int chunk = m_result.chunks + 1;
            if (QStringView(m_text).mid(at, end - at).left(w) != m_wait) {
                // Measures how long the previous chunk really is, for the message. With buffer 2,
                // "~abc~d" fails at the "c", and the count from chunkStart to the next wait text
                // is 3.
                const qsizetype next = m_text.indexOf(m_wait, at);
                const qsizetype runsTo = (next >= 0 && next < end ? next : end) - chunkStart;
                missingWait(at, chunk,
                            QStringLiteral("before chunk %1; chunk %2 runs on to %3 characters, "
                                           "%4 belong in one")
                                .arg(chunk)
                                .arg(chunk - 1)
                                .arg(runsTo)
                                .arg(buffer));
                return;
            }
            at += w;
            if (at == end) {
                fail(PicTextFault::TextEndsEarly, at, QStringLiteral("a data character"), QString(),
                     QStringLiteral("the text ends after the wait text at character %1: chunk %2 "
                                    "is empty")
                         .arg(at - w + 1)
                         .arg(chunk),
                     chunk);
                return;
            }
            chunkStart = at;
            qsizetype chunkEnd = std::min(end, at + buffer);
            // The search reaches w - 1 characters past the chunk, so a wait text that begins in
            // the chunk and ends behind it is found as well. With buffer 4 and a wait text of 3,
            // six characters are searched.
            const qsizetype searchEnd = std::min(end, chunkEnd + w - 1);
            const qsizetype inside = QStringView(m_text).mid(at, searchEnd - at).indexOf(m_wait);
            const bool waitInside = inside >= 0 && at + inside < chunkEnd;
            // A wait text that ends the whole text closes a short last chunk; the next
            // round reports the empty chunk behind it.
            if (waitInside && inside > 0 && at + inside + w == end) {
                // With buffer 2, "~a~" keeps "a" as chunk 1, and the next round finds nothing
                // after the second "~".
                chunkEnd = at + inside;
            } else if (waitInside) {
                // The characters before the early wait text are kept and the chunk is counted, so
                // data and chunks reach up to the fault. With buffer 4, "~ab~cdef" keeps "ab" and
                // reports the second "~".
                m_result.data += QStringView(m_text).mid(at, inside);
                m_result.chunks = chunk;
                fail(PicTextFault::ShortChunk, at + inside,
                     QStringLiteral("%1 characters").arg(buffer),
                     QStringLiteral("%1 characters").arg(inside),
                     QStringLiteral("chunk %1 from character %2 has %3 characters before the "
                                    "next wait text at character %4, %5 belong in one")
                         .arg(chunk)
                         .arg(at + 1)
                         .arg(inside)
                         .arg(at + inside + 1)
                         .arg(buffer),
                     chunk);
                return;
            }
            m_result.data += QStringView(m_text).mid(at, chunkEnd - at);
            m_result.chunks = chunk;
            // The chunk holds at least one character here, so the loop always advances.
            at = chunkEnd;
        }
    }

    const QString &m_text;
    const QString &m_wait;
    qsizetype m_end = 0;
    PicText m_result;
};

} // namespace

// Positions count from 1 on both sides. With a header of 10, a wait text of 1 and buffer 2, data
// position 3 lies in the second chunk, behind two wait texts: 10 + 2 + 3 = 15.
qsizetype PicText::textPosition(qsizetype dataPosition) const
{
    // Positions below 1 count back into the header, 0 being its last character.
    if (dataPosition < 1)
        return header.length + dataPosition;
    // Past the data all wait texts are counted, so the position just after the last data character
    // maps to the one just after it in the text. The buffer test also prevents a division by zero.
    if (dataPosition > data.size() || header.buffer <= 0)
        return header.length + waitLength * chunks + dataPosition;
    const qsizetype chunk = (dataPosition - 1) / header.buffer; // 0-based
    return header.length + waitLength * (chunk + 1) + dataPosition;
}

PicText parsePicText(const QString &text, const QString &waitText)
{
    return Parser(text, waitText).run();
}

// Settles size and byte direction from the header where it can and from the caller where it
// cannot, and notes in the two FromCaller flags which was used. A disagreement does not stop it:
// it fills conflict and still returns a layout, with sizeIndex -1 when no single size is settled.
PicLayout picLayout(QChar mode, int callerSizeIndex, bool callerHorizontal)
{
    PicLayout layout;
    const bool callerSizeKnown = callerSizeIndex >= 0 && callerSizeIndex < common::kLcdSizeCount;
    // Turns horizontalModeChar around by trying each size, so the lists follow that table when it
    // changes.
    auto horizontalSizesOf = [](QChar m) {
        QList<int> sizes;
        for (int i = 0; i < common::kLcdSizeCount; ++i) {
            if (horizontalModeChar(i) == m)
                sizes << i;
        }
        return sizes;
    };
    QList<int> allSizes;
    for (int i = 0; i < common::kLcdSizeCount; ++i)
        allSizes << i;
    const QString expected =
        callerSizeKnown
            ? QStringLiteral("%1 %2").arg(sizeLabel(callerSizeIndex),
                                          callerHorizontal ? QStringLiteral("horizontal")
                                                           : QStringLiteral("vertical"))
            : QString();
    // Set before the modes are looked at; the branches for modes 0, 1, 3 and 4 leave it in place
    // for an unknown size.
    if (!callerSizeKnown) {
        layout.conflict =
            QStringLiteral("the expected size index %1 is not an LCD size").arg(callerSizeIndex);
    }

    // Mode 1 tells only that the data goes to the EEPROM, so both size and direction are the
    // caller's and any size is possible.
    if (mode == u'1') {
        layout.horizontal = callerHorizontal;
        layout.sizeFromCaller = callerSizeKnown;
        layout.matrixFromCaller = true;
        layout.headerSizes = allSizes;
        layout.sizeIndex = callerSizeKnown ? callerSizeIndex : -1;
        return layout;
    }
    if (mode == u'0') {
        const QList<int> horizontalZero = horizontalSizesOf(mode);
        layout.sizeFromCaller = callerSizeKnown;
        layout.sizeIndex = callerSizeKnown ? callerSizeIndex : -1;
        // Mode 0 stands for vertical bytes at any size and for horizontal bytes at some. The
        // caller's direction holds unless it expects horizontal bytes at a known size whose
        // horizontal mode is another one, such as size index 1 with mode 3.
        if (!callerHorizontal || !callerSizeKnown || horizontalZero.contains(callerSizeIndex)) {
            layout.horizontal = callerHorizontal;
            layout.matrixFromCaller = true;
            layout.headerSizes = callerHorizontal ? horizontalZero : allSizes;
            return layout;
        }
        layout.horizontal = false; // mode 0 at this size can only be vertical bytes
        layout.headerSizes = allSizes;
        layout.conflict = QStringLiteral("the header's mode 0 means vertical bytes for %1, not the "
                                         "%2 expected (horizontal %1 has mode %3)")
                              .arg(sizeLabel(callerSizeIndex), expected)
                              .arg(horizontalModeChar(callerSizeIndex));
        return layout;
    }
    // Modes 3 and 4 are written for horizontal bytes only, so the header overrides the caller's
    // direction. The caller's size is used only if it is among those with this mode; otherwise
    // headerSizes still lists the candidates.
    if (mode == u'3' || mode == u'4') {
        layout.horizontal = true;
        layout.headerSizes = horizontalSizesOf(mode);
        const bool sizeFits = callerSizeKnown && layout.headerSizes.contains(callerSizeIndex);
        layout.sizeIndex = sizeFits ? callerSizeIndex : -1;
        layout.sizeFromCaller = sizeFits;
        // A fitting size is a conflict too when the caller expected vertical bytes.
        if (callerSizeKnown && (!sizeFits || !callerHorizontal))
            layout.conflict =
                QStringLiteral("the header's mode %1 means horizontal bytes for %2, not the %3 "
                               "expected")
                    .arg(mode)
                    .arg(sizeLabels(layout.headerSizes), expected);
        return layout;
    }
    layout.conflict =
        QStringLiteral("%1 is not a mode of the header").arg(common::quotedCharacter(mode));
    return layout;
}

// Names the one settled size if there is one, else all sizes the header allows, and speaks of an
// unknown size only when both are missing.
QString describeHeader(const PicHeader &header, const PicLayout &layout)
{
    QString size;
    if (layout.sizeIndex >= 0 && layout.sizeIndex < common::kLcdSizeCount)
        size = sizeLabel(layout.sizeIndex);
    else if (!layout.headerSizes.isEmpty())
        size = sizeLabels(layout.headerSizes);
    else
        size = QStringLiteral("unknown size");
    // Only mode 1 uses the start address here. It is padded to four hex digits, so 496 reads
    // 0x01f0.
    const QString target =
        header.mode == u'1'
            ? QStringLiteral("EEPROM at 0x%1").arg(header.startAddress, 4, 16, QChar(u'0'))
            : QStringLiteral("direct LCD");
    return QStringLiteral("%1, %2, buffer %3, delay %4 ms, %5")
        .arg(size, layout.horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"))
        .arg(header.buffer)
        .arg(header.delay)
        .arg(target);
}

} // namespace piclink

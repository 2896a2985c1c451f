/*
 * Carries file names, which the system takes as bytes, through QString without losing the bytes
 * that are not UTF-8. nameFromBytes() turns such a byte into a lone low surrogate, and the
 * functions that open, examine or make files turn it back with bytesOfName() just before the
 * system call. Messages and plain text go through the same walk over the characters, but write the
 * byte in a readable or a neutral form.
 */
#include "common/filenames.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

// The range starts at 0x80 because a lower byte is a whole UTF-8 sequence by itself and needs no
// escape.
constexpr char16_t kFirstEscape = 0xDC80; // the byte 0x80
constexpr char16_t kLastEscape = 0xDCFF;  // the byte 0xff

// The length of the UTF-8 sequence at `at`, or 0 where the byte there starts none
// (a stray continuation byte, a sequence cut short, too long a form, a surrogate, a
// code point beyond U+10FFFF).
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned first = byte(at);
    qsizetype length = 0;
    char32_t point = 0;
    char32_t least = 0;
    if (first < 0x80)
        return 1;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        point = first & 0x1F;
        least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        point = first & 0x0F;
        least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        point = first & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // Refusing surrogates keeps the escapes unambiguous: ED B3 A9 would decode to U+DCE9, the
    // escape of the byte 0xE9, so its three bytes are escaped one by one instead. C0 80 gives 0,
    // below the least 0x80 of its length, and is refused as too long a form.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

// Goes through a name's characters: the runs of text to `text`, each escaped byte to
// `escaped`. A low surrogate that follows a high one is half of a character, no byte.
template <typename Text, typename Escaped>
void forEachPart(QStringView name, Text text, Escaped escaped)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // The low half can lie in the escape range: U+1F4C4 is D83D DCC4, and without this skip
        // its second half would be taken for the byte 0xC4.
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (u >= kFirstEscape && u <= kLastEscape) {
            text(name.mid(runStart, i - runStart));
            escaped(static_cast<unsigned char>(u - 0xDC00));
            runStart = i + 1;
        }
    }
    text(name.mid(runStart));
}

} // namespace

QString nameFromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = utf8SequenceAt(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(runStart, i - runStart));
        name += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i])));
        // Only one byte is passed over, so reading starts again right behind it: in 61 E9 62 the
        // E9 asks for three bytes, is cut short and escaped, and the 62 is still read as b.
        runStart = ++i;
    }
    name += QString::fromUtf8(bytes.sliced(runStart));
    return name;
}

QByteArray bytesOfName(QStringView name)
{
    QByteArray bytes;
    forEachPart(
        name, [&](QStringView run) { bytes += run.toUtf8(); },
        [&](unsigned char byte) { bytes += char(byte); });
    return bytes;
}

QByteArray messageBytes(QStringView text)
{
    QByteArray bytes;
    forEachPart(
        text, [&](QStringView run) { bytes += run.toUtf8(); },
        [&](unsigned char byte) { bytes += "\\x" + QByteArray::number(byte, 16).toUpper(); });
    return bytes;
}

QString textOfArgument(QStringView argument)
{
    QString text;
    forEachPart(
        argument, [&](QStringView run) { text += run; },
        [&](unsigned char) { text += QChar(QChar::ReplacementCharacter); });
    return text;
}

QString localFileOf(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // A URL of another host (file://server/share) keeps the toolkit's reading.
    if (!url.host().isEmpty())
        return url.toLocalFile();
    // The percent signs are decoded to bytes, not to text, so %E9 arrives as the byte 0xE9 and
    // gets its escape.
    return nameFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString absoluteName(const QString &name)
{
    if (name.startsWith(u'/'))
        return QDir::cleanPath(name);
    char here[PATH_MAX + 1];
    const QString folder = ::getcwd(here, sizeof here) ? nameFromBytes(here) : QDir::currentPath();
    return QDir::cleanPath(folder + u'/' + name);
}

int openName(const QString &name, int flags, unsigned mode)
{
    int fd = -1;
    do
        fd = ::open(bytesOfName(name).constData(), flags, mode_t(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
}

Status openForReading(QFile &file, const QString &name)
{
    // O_NONBLOCK lets the open of a FIFO without a writer return at once instead of waiting, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = openName(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::failure(file.errorString());
    }
    return Status::success();
}

NameKind kindOfName(const QString &name)
{
    struct stat st = {};
    // stat() follows links, so a link to nothing counts as missing, as does a name that cannot be
    // examined.
    if (::stat(bytesOfName(name).constData(), &st) != 0)
        return NameKind::Missing;
    if (S_ISDIR(st.st_mode))
        return NameKind::Folder;
    return S_ISREG(st.st_mode) ? NameKind::RegularFile : NameKind::Other;
}

Status makeFolders(const QString &name)
{
    const QByteArray path = bytesOfName(name);
    // Each folder from the top down; one that is there already is taken as it is.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? path : path.left(slash);
        if (!folder.isEmpty() && ::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
        if (slash < 0)
            break;
    }
    // EEXIST also comes when a plain file has the name, so the end result is checked here; an
    // empty name, for which no folder was made, fails here too.
    if (kindOfName(name) != NameKind::Folder)
        return Status::failure(QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    return Status::success();
}

} // namespace common

#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QFile;
class QUrl;

namespace common {

// File names as the system has them. A name is any bytes but NUL; the toolkit reads and
// writes names as UTF-8 only, so a name in another encoding (a Latin-1 "caf\xe9.bmp")
// would be changed into U+FFFD and never found again. Here the bytes that are UTF-8 read
// as their characters and every other byte b becomes the lone surrogate U+DC00 + b
// (U+DC80 to U+DCFF), which no text holds; bytesOfName() gives back the bytes exactly.
// Every name that reaches the system (open, stat, mkdir) goes through bytesOfName().
QString nameFromBytes(QByteArrayView bytes);
QByteArray bytesOfName(QStringView name);

// A text that may hold such names, in UTF-8 for a message: each byte of a name that is
// not UTF-8 is shown as \xE9.
QByteArray messageBytes(QStringView text);

// An argument that is a text, not a name: each byte that is not UTF-8 becomes U+FFFD.
QString textOfArgument(QStringView argument);

// The file a local URL names, by its bytes: a drop of a name that is not UTF-8 comes
// percent-encoded byte for byte ("file:///tmp/caf%E9.png"). Empty for another URL.
QString localFileOf(const QUrl &url);

// The name made absolute against the working folder (by its own bytes) and cleaned.
QString absoluteName(const QString &name);

// open(2) of a name; the descriptor, or -1 with errno set.
int openName(const QString &name, int flags, unsigned mode = 0);

// The file opened for reading (never waiting on a FIFO or device), the descriptor
// handed to `file`, which closes it; or the system's reason.
Status openForReading(QFile &file, const QString &name);

// What the name is (following links).
enum class NameKind
{
    Missing,
    Folder,
    RegularFile,
    Other
};
NameKind kindOfName(const QString &name);

// The folder made with every folder above it that is missing, as mkdir -p does.
Status makeFolders(const QString &name);

} // namespace common

#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QString>

namespace common {

// Writes a file so that a failure never costs the old one:
// - a regular file (or a new one) is written whole to a temporary file beside it, made
//   durable, and only then renamed over the old name; any failure (a full disk, a
//   write error, no room for the name) removes the temporary file and leaves the old
//   file byte for byte as it was. A symbolic link keeps pointing at the file it names.
//   The file gets a new inode: other hard links to it keep the old content.
// - a device, a FIFO or a standard stream (/dev/stdout, /dev/fd/N) is written in place
//   as a stream, never replaced by an ordinary file.
// The file is written only where the program may open it for writing, through the links
// the kernel would follow (it opens the file first, for writing, without emptying it).
// The new file keeps the old one's owner, group and permissions; where the owner cannot
// be kept (an ordinary user replacing another user's file) the write fails and the old
// file stays. Names up to the file system's longest work.
// The failure's words do not name the file: the caller does.
Status writeFileAtomically(const QString &path, const QByteArray &content);

// Removes the temporary files of the writes under way, for a handler of a signal that
// ends the program (it only calls unlink()).
void removeTemporaryFiles();

namespace testing {
// Every write of the file's bytes goes through this call; a test can make it fail
// as a full disk would. Null restores the system's write.
using WriteCall = long (*)(int fd, const void *data, unsigned long size);
void setWriteCall(WriteCall call);
} // namespace testing

} // namespace common

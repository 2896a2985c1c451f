#pragma once

#include <QByteArray>
#include <QStringList>

namespace piclink {

// The fields of a text file as the transmit window loads them: a field ends at a comma
// or a line end; blanks before a field are skipped, and so are blanks at the end of
// an unquoted field; a field in double quotes is taken without them and may hold
// commas, but not a line end: an unclosed quote ends with its line. The bytes are taken one
// character each.
QStringList readFields(const QByteArray &content);

// Where the content stops being text the transmit window takes: the index of the first
// byte that is not printable ASCII, a tab, CR or LF (a NUL, a control code, a byte
// above 126), or -1 when every byte is one of those.
qsizetype firstNonTextByte(const QByteArray &content);

} // namespace piclink

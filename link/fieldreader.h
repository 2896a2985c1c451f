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

} // namespace piclink

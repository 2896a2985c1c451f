/*
 * Turns a settings text into a PortSettings, checking the four fields from left to right, so the
 * error names the first one that is wrong.
 */
#include "link/serialport.h"

#include <QStringList>

namespace piclink {

common::Result<PortSettings> parseSettings(const QString &text)
{
    // Empty parts are kept, so "9600,n,8," still has four and fails at the stop bits, not at the
    // count.
    const QStringList parts = text.split(u',');
    auto fail = [&text](const QString &why) {
        return common::Status::failure(
            QStringLiteral("Invalid port settings \"%1\": %2").arg(text, why));
    };
    if (parts.size() != 4)
        return fail(QStringLiteral("expected baud,parity,data bits,stop bits"));
    PortSettings s;
    bool ok = false;
    s.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baudRate <= 0)
        return fail(QStringLiteral("the baud rate is not a positive number"));
    const QString parity = parts[1].trimmed().toLower();
    // The size is checked as well because contains() looks for a substring: "eo" is found in
    // "neoms" but is no single parity letter.
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity))
        return fail(QStringLiteral("the parity must be one of n, e, o, m, s"));
    s.parity = parity[0].toLatin1();
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return fail(QStringLiteral("the data bits must be 5 to 8"));
    s.stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (s.stopBits != 1 && s.stopBits != 2))
        return fail(QStringLiteral("the stop bits must be 1 or 2"));
    return s;
}

} // namespace piclink

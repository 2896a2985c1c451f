/*
 * Turns the end of a send into at most one message box, so that a failure and a stalled line read
 * the same whichever send they ended; the other ends pass without a word.
 */
#include "app/panels/sendmessages.h"

#include "app/host/host.h"

QString lineStoppedText(std::chrono::milliseconds stallLimit)
{
    // The count is divided as a double, so 1500 ms reads "1.5 seconds" and 5000 ms "5 seconds".
    const QString time =
        stallLimit == std::chrono::seconds(1)
            ? QStringLiteral("1 second")
            : QStringLiteral("%1 seconds").arg(double(stallLimit.count()) / 1000.0);
    return QStringLiteral("The serial line stopped taking data: nothing went out for %1, and what "
                          "was still waiting to go has been discarded.")
        .arg(time);
}

void reportSendEnd(Host &host, QWidget *parent, const piclink::SendReport &report,
                   std::chrono::milliseconds stallLimit)
{
    switch (report.end) {
    case piclink::SendEnd::Failed:
        host.message(parent, kCheckSettings, report.error);
        break;
    case piclink::SendEnd::Stalled:
        host.message(parent, lineStoppedText(stallLimit));
        break;
    case piclink::SendEnd::Completed:
    case piclink::SendEnd::Cancelled:
    case piclink::SendEnd::DeviceLost:
        break;
    }
}

#include "app/panels/sendmessages.h"

#include "app/host/host.h"

void reportSendEnd(Host &host, QWidget *parent, const piclink::SendReport &report)
{
    switch (report.end) {
    case piclink::SendEnd::Failed:
        host.message(parent, kCheckSettings, report.error);
        break;
    case piclink::SendEnd::Stalled:
        host.message(parent, kLineStopped);
        break;
    case piclink::SendEnd::Completed:
    case piclink::SendEnd::Cancelled:
    case piclink::SendEnd::DeviceLost:
        break;
    }
}

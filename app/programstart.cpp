#include "app/programstart.h"

#include "app/appicon.h"
#include "app/appinfo.h"
#include "app/appstyle.h"
#include "app/widgets/windowroles.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
// A window that is not painted soon (one started minimised) gets the work anyway.
constexpr int kUnpaintedWaitMs = 1000;

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
        QTimer::singleShot(kUnpaintedWaitMs, this, &FirstPaint::run);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // After the paint has ended, not inside it.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &FirstPaint::run);
        return false;
    }

private:
    void run()
    {
        if (m_done)
            return;
        m_done = true;
        m_window->removeEventFilter(this);
        m_then();
        deleteLater();
    }

    QWidget *m_window;
    std::function<void()> m_then;
    bool m_done = false;
};
} // namespace

void setUpApplication()
{
    QApplication::setStyle(new AppStyle);
    // The desktop's settings of the program are kept under these two names.
    QApplication::setOrganizationName(QStringLiteral("Tavrel"));
    QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    installWindowRoles();
}

void onFirstPaint(QWidget *window, std::function<void()> then)
{
    new FirstPaint(window, std::move(then));
}

void showFirstWindow(QWidget *window, std::function<void()> then)
{
    onFirstPaint(window, [then = std::move(then)] {
        QApplication::setWindowIcon(appIcon());
        then();
    });
    window->show();
}

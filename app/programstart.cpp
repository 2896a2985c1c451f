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
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<void()> then)
        : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has ended, not inside it.
            QTimer::singleShot(0, this, [this] {
                m_then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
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

#include "app/widgets/explained.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kAreaWhy = "tavrelWhyDisabled";
constexpr const char *kExplanationName = "tavrelExplanation";

// Keeps one control's tip and description current.
class Explanation : public QObject
{
public:
    explicit Explanation(QWidget *control) : QObject(control), m_control(control)
    {
        setObjectName(QLatin1String(kExplanationName));
        control->installEventFilter(this);
    }

    // The control's one explanation; found by its name, as it has no meta-object of its own.
    static Explanation *of(QWidget *control)
    {
        if (auto *e = control->findChild<QObject *>(QLatin1String(kExplanationName),
                                                    Qt::FindDirectChildrenOnly))
            return static_cast<Explanation *>(e);
        return new Explanation(control);
    }

    void setDoes(const QString &does)
    {
        m_does = does;
        update();
    }
    void setWhy(const QString &why)
    {
        m_why = why;
        update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_control && event->type() == QEvent::EnabledChange)
            update();
        return false;
    }

private:
    // The control's own reason while its owner disabled it, else the reason of the area
    // that was disabled (the control itself, or one around it).
    QString why() const
    {
        if (m_control->testAttribute(Qt::WA_ForceDisabled) && !m_why.isEmpty())
            return m_why;
        for (const QWidget *w = m_control; w; w = w->parentWidget()) {
            if (w->testAttribute(Qt::WA_ForceDisabled)) {
                const QString areaWhy = w->property(kAreaWhy).toString();
                if (!areaWhy.isEmpty())
                    return areaWhy;
            }
        }
        return m_why;
    }

    void update()
    {
        QString text = m_does;
        if (!m_control->isEnabled()) {
            if (const QString reason = why(); !reason.isEmpty())
                text += QStringLiteral(". ") + reason;
        }
        if (m_control->toolTip() != text)
            m_control->setToolTip(text);
        if (m_control->accessibleDescription() != text)
            m_control->setAccessibleDescription(text);
    }

    QWidget *m_control;
    QString m_does;
    QString m_why;
};
} // namespace

void explain(QWidget *control, const QString &does)
{
    Explanation::of(control)->setDoes(does);
}

void explainDisabled(QWidget *control, const QString &why)
{
    Explanation::of(control)->setWhy(why);
}

void explainAreaDisabled(QWidget *area, const QString &why)
{
    area->setProperty(kAreaWhy, why);
}

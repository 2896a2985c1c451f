// The window on a 1280 x 720 screen: it opens within the screen's free area, and at its
// least size as at a large one every caption shows whole and no two controls of a frame
// cover each other.
#include "app/panels/canvasarea.h"
#include "app/widgets/textbox.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <functional>

namespace {
using LayoutTest = WindowTest;

// A caption as it shows: "&&" is an ampersand, a single "&" marks the mnemonic.
QString shownCaption(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(1)));
    text.remove(u'&');
    text.replace(QChar(1), u'&');
    return text;
}

// The room inside a control where its caption is drawn.
QRect captionRoom(QWidget *w)
{
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button) {
        auto *label = qobject_cast<QLabel *>(w);
        const int m = label ? label->margin() : 0;
        return w->contentsRect().adjusted(m, m, -m, -m);
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(w))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(w))
        contents = QStyle::SE_RadioButtonContents;
    return w->style()->subElementRect(contents, &option, w);
}

// The controls a person sees, each with the frame it stands in: the nearest group box
// around it, or the window itself.
bool isControl(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w) ||
           qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
           qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QProgressBar *>(w);
}

QWidget *frameOf(QWidget *w, QWidget *top)
{
    for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<QGroupBox *>(p))
            return p;
    return top;
}

// Within a scroll area or a combo box, the parts belong to it.
bool insideAnotherControl(QWidget *w, QWidget *top)
{
    for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea *>(p) || qobject_cast<QComboBox *>(p))
            return true;
    return false;
}

QString nameOf(QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Every failure of the window as it stands now, in words.
QStringList clippedOrCovered(QMainWindow &window)
{
    QStringList faults;
    QMap<QWidget *, QList<QWidget *>> byFrame;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || !isControl(w) || insideAnotherControl(w, &window))
            continue;
        if (w->parentWidget() == window.menuBar())
            continue;
        byFrame[frameOf(w, &window)].append(w);
        QString caption;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            caption = shownCaption(b->text());
        else if (auto *l = qobject_cast<QLabel *>(w))
            caption = shownCaption(l->text());
        if (caption.isEmpty())
            continue;
        const QRect room = captionRoom(w);
        const QFontMetrics metrics = w->fontMetrics();
        if (metrics.horizontalAdvance(caption) > room.width() || metrics.height() > room.height())
            faults << QStringLiteral("%1 \"%2\" needs %3 x %4, has %5 x %6")
                          .arg(nameOf(w), caption)
                          .arg(metrics.horizontalAdvance(caption))
                          .arg(metrics.height())
                          .arg(room.width())
                          .arg(room.height());
    }
    for (QGroupBox *group : window.findChildren<QGroupBox *>())
        if (group->isVisibleTo(&window) &&
            group->fontMetrics().horizontalAdvance(group->title()) > group->width())
            faults << nameOf(group) + QStringLiteral(" cuts its title");
    for (auto frame = byFrame.cbegin(); frame != byFrame.cend(); ++frame) {
        QWidget *f = frame.key();
        const QList<QWidget *> &controls = frame.value();
        auto placeOf = [f](QWidget *w) { return QRect(w->mapTo(f, QPoint(0, 0)), w->size()); };
        for (int i = 0; i < controls.size(); ++i) {
            const QRect a = placeOf(controls[i]);
            if (!f->rect().contains(a))
                faults
                    << QStringLiteral("%1 reaches out of %2").arg(nameOf(controls[i]), nameOf(f));
            for (int j = i + 1; j < controls.size(); ++j)
                if (a.intersects(placeOf(controls[j])))
                    faults << QStringLiteral("%1 and %2 overlap in %3")
                                  .arg(nameOf(controls[i]), nameOf(controls[j]), nameOf(f));
        }
    }
    // Every menu has its place on the menu bar; none is pushed behind its overflow arrow.
    auto *overflow = window.menuBar()->findChild<QToolButton *>();
    if (overflow && overflow->isVisible())
        faults << QStringLiteral("the menu bar hides menus");
    return faults;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
} // namespace

TEST_F(LayoutTest, OpensWithinTheFreeAreaOfTheScreen)
{
    const QRect free = window->screen()->availableGeometry();
    ASSERT_EQ(free.size(), QSize(1280, 720));
    EXPECT_TRUE(free.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    EXPECT_EQ(window->size(), window->size().expandedTo(window->minimumSize()));
}

TEST_F(LayoutTest, EveryCaptionShowsWholeAndNoControlsOfAFrameOverlap)
{
    struct State
    {
        const char *name;
        std::function<void()> enter;
        std::function<void()> leave;
    };
    const State states[] = {
        {"at start-up", [] {}, [] {}},
        // The longer captions of the EEPROM load mode.
        {"in EEPROM load mode", [&] { click("Check1"); }, [&] { click("Check1"); }},
        // The position label shows, with the longest position a pointer on a screen gives.
        {"while drawing far outside the box",
         [&] {
             press(QPointF(5.5, 5.5));
             move(QPointF(-8888.5, -8888.5));
         },
         [&] { release(QPointF(-8888.5, -8888.5)); }},
        // The pointer's pixel in the status bar.
        {"with the pointer on the last pixel", [&] { move(QPointF(239.5, 63.5)); }, [] {}},
    };
    for (const State &state : states) {
        state.enter();
        for (QSize size : {QSize(1, 1), QSize(1900, 1150)}) {
            window->resize(size);
            settle();
            const QStringList faults = clippedOrCovered(*window);
            EXPECT_TRUE(faults.isEmpty())
                << state.name << ", window " << window->width() << "x" << window->height() << ":\n"
                << faults.join(u'\n').toStdString();
        }
        state.leave();
    }
}

TEST_F(LayoutTest, MoreRoomGoesToTheCanvasAndTheTextWindows)
{
    struct Sizes
    {
        QSize canvas, settings, foot;
        QList<int> textHeights;
    };
    auto measure = [&](QSize windowSize) {
        window->resize(windowSize);
        settle();
        Sizes s;
        s.canvas = find("PictureArea")->size();
        s.settings = find("Frame2")->size();
        s.foot = find("Foot")->size();
        for (const char *box : {"Text3", "Text2", "Text1"})
            s.textHeights << find(box)->height();
        return s;
    };
    const Sizes least = measure(QSize(1, 1));
    const Sizes large = measure(QSize(1900, 1150));
    EXPECT_GT(large.canvas.width(), least.canvas.width());
    EXPECT_GT(large.canvas.height(), least.canvas.height());
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(large.textHeights[i], least.textHeights[i]) << i;
    EXPECT_EQ(large.settings.width(), least.settings.width());
    EXPECT_EQ(large.foot.height(), least.foot.height());
}

TEST_F(LayoutTest, AWindowAtItsLeastSizeKeepsItThroughASend)
{
    window->resize(QSize(1, 1));
    settle();
    const QSize least = window->size();
    const char *const texts[] = {"Text3", "Text2", "Text1"};
    QList<int> textHeights;
    for (const char *box : texts)
        textHeights << find(box)->height();
    // What a send shows and hides: the progress row with its Cancel button.
    QWidget *progress = find("sendPanel");
    progress->show();
    settle();
    EXPECT_EQ(window->size(), least);
    EXPECT_GT(progress->height(), 0);
    const QStringList faults = clippedOrCovered(*window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    progress->hide();
    settle();
    EXPECT_EQ(window->size(), least);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(find(texts[i])->height(), textHeights[i]) << texts[i];
}

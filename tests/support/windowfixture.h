#pragma once

#include "mainwindow.h"
#include "scriptedhost.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Builds the main window on a scripted host and finds its controls by name, so a test
// can work the window as a person does.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(host);
        window->show();
    }
    void TearDown() override { window.reset(); }

    template <typename T = QWidget> T *find(const char *name) const
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << "no control named " << name;
        return w;
    }

    // Clicks a button (or check box or option) with the mouse, as a person would.
    void click(const char *name)
    {
        auto *b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, clickPoint(b));
    }

    // Where a person clicks: the box of a check box or option, the middle of a button.
    static QPoint clickPoint(QAbstractButton *b)
    {
        QStyleOptionButton option;
        option.initFrom(b);
        if (qobject_cast<QCheckBox *>(b))
            return b->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, b).center();
        if (qobject_cast<QRadioButton *>(b))
            return b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, b).center();
        return b->rect().center();
    }

    const Workspace &ws() const { return window->workspace(); }

    ScriptedHost host;
    std::unique_ptr<MainWindow> window;
};

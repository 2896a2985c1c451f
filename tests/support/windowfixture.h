#pragma once

#include "mainwindow.h"
#include "scriptedhost.h"

#include <QAbstractButton>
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
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }

    const Workspace &ws() const { return window->workspace(); }

    ScriptedHost host;
    std::unique_ptr<MainWindow> window;
};

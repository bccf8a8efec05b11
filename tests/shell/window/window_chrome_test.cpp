/*
 * Double-clicks a window's drag bar to see it maximise and restore, and checks the fixed widths of
 * the caption inset and the window controls.
 */
#include "shell/window/window_chrome.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(WindowDragArea, ADoubleClickOnAnEmptyPartMaximisesAndASecondRestores)
{
    QWidget window;
    window.resize(600, 300);
    auto *bar = new WindowDragArea(&window);
    bar->setGeometry(0, 0, 600, 44);
    auto *row = new QHBoxLayout(bar);
    row->addWidget(new WindowCaptionInset);
    auto *action = new QPushButton(QStringLiteral("Action"));
    row->addWidget(action);
    row->addStretch(1);
    row->addWidget(new WindowControls);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The button comes first, while the window is still normal, so a click wrongly passed on to
    // the bar would show as a maximised window.
    QTest::mouseDClick(action, Qt::LeftButton);
    EXPECT_FALSE(window.isMaximized()) << "a control keeps its own clicks";
    // x 30 lies over the 70-wide inset and x 400 below over the empty stretch, so both count as
    // bar.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(30, 22));
    EXPECT_TRUE(window.isMaximized()) << "over the caption inset";
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(400, 22));
    EXPECT_FALSE(window.isMaximized());
}

TEST(WindowCaptionInset, KeepsTheWindowButtonsFree)
{
    WindowCaptionInset inset;
    EXPECT_EQ(inset.minimumWidth(), 70);
    EXPECT_EQ(inset.maximumWidth(), 70);
    EXPECT_EQ(WindowControls().maximumWidth(), 0);
}

} // namespace

/*
 * Drives the bar at the top of a page in exposed windows and checks its geometry, its drag area
 * and its back button. The first two tests place the bar by hand in a plain window; the last gives
 * it a page stack and a recording message bar, which its own back button works on. Each test waits
 * until its window is exposed before it reads positions or sends clicks.
 */
#include "shell/root/app_top_bar.h"

#include "fakes/recording_message_bar.h"
#include "shell/root/page_stack.h"
#include "support/widget_grab.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <vector>
#include <gtest/gtest.h>

namespace {

// A double click where the window system would deliver it: at a point of the window, to whatever
// lies under it.
void doubleClickAt(QWidget &window, const QWidget *target, QPoint point)
{
    // mapTo() needs the window to be an ancestor of the target, and windowHandle() gives a usable
    // handle only once the native window exists, so callers show the window first.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(&window, point));
    // Runs whatever the click has queued, so that the caller can read the window state at once.
    QCoreApplication::processEvents();
}

TEST(AppTopBar, KeepsTheWindowButtonsFreeAndPutsTheLeadingControlAfterThem)
{
    QWidget window;
    window.resize(800, 400);
    auto *back = new QPushButton(QStringLiteral("Back"));
    back->setFixedSize(44, 44);
    auto *bar = new AppTopBar(QStringLiteral("Songs"), AppTopBar::Options{back}, &window);
    bar->setGeometry(0, 0, 800, AppTopBar::kHeightPx);
    AppTopBar plain(QStringLiteral("Setlists"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(bar->height(), 44);
    // 70 px of caption inset plus 56 for the leading control: the 44 px button runs from 70 to 114
    // and leaves 12 px free before 126.
    EXPECT_EQ(bar->leadingArea()->width(), 70 + 56);
    EXPECT_EQ(back->mapTo(bar, QPoint()).x(), 70) << "the back button follows the caption inset";
    // This bar is never shown, so its layout has not settled; the limit is read instead of the
    // width.
    EXPECT_EQ(plain.leadingArea()->maximumWidth(), 70);

    int clicked = 0;
    QObject::connect(back, &QPushButton::clicked, [&] { ++clicked; });
    doubleClickAt(window, back, QPoint(22, 22));
    EXPECT_FALSE(window.isMaximized()) << "the control keeps its own clicks";
    EXPECT_GE(clicked, 1);
    back->setEnabled(false);
    doubleClickAt(window, back, QPoint(22, 22));
    EXPECT_FALSE(window.isMaximized()) << "a disabled control passes its clicks on, yet they stay off the window";
    back->setEnabled(true);
    // x = 30 lies within the 70 px inset. From here each double click toggles the window:
    // maximized, normal again at 500, maximized at 160.
    doubleClickAt(window, bar, QPoint(30, 20));
    EXPECT_TRUE(window.isMaximized()) << "the caption inset is part of the drag area";
    doubleClickAt(window, bar, QPoint(500, 20));
    EXPECT_FALSE(window.isMaximized());
    doubleClickAt(window, bar, QPoint(160, 20));
    EXPECT_TRUE(window.isMaximized()) << "the title is part of the drag area";
}

TEST(AppTopBar, ALongTitleGivesWayToTheButtonsOnANarrowWindow)
{
    QWidget window;
    auto *bar = new AppTopBar(QStringLiteral("A setlist named at length for the summer festival"), AppTopBar::Options{}, &window);
    std::vector<QPushButton *> buttons;
    for (int i = 0; i < 4; ++i) {
        buttons.push_back(new QPushButton(QStringLiteral("B"), bar));
        buttons.back()->setFixedSize(44, 44);
        bar->trailing()->addWidget(buttons.back());
    }
    auto *title = bar->findChild<QLabel *>(QStringLiteral("appTopBarTitle"));
    // The four buttons and three gaps of 4 px need 4 * 44 + 12 = 188 px. With the inset of 70 that
    // leaves at most 162 of the 420 for the title.
    window.resize(420, 100);
    bar->setGeometry(0, 0, 420, AppTopBar::kHeightPx);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto inBar = [bar](const QWidget *widget) { return QRect(widget->mapTo(bar, QPoint()), widget->size()); };
    EXPECT_LE(inBar(title).right(), inBar(buttons.front()).left()) << "the title ends before the buttons";
    // right() is the last pixel inside a rectangle, hence the - 1: a button ending at 99 and the
    // next starting at 104 are 4 px apart.
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_GE(inBar(buttons[i]).left() - inBar(buttons[i - 1]).right() - 1, 4) << "buttons " << i - 1 << " and " << i << " do not touch";
    EXPECT_LE(inBar(buttons.back()).right(), bar->width() - 1);
    EXPECT_EQ(title->text(), QStringLiteral("A setlist named at length for the summer festival")) << "the text stays whole";
}

TEST(AppTopBar, ShowsTheBackButtonWhileItsRouteCanBeLeft)
{
    QWidget host;
    host.resize(800, 400);
    PageStack pages(&host);
    RecordingMessageBar messages;
    auto *home = new QWidget;
    auto *homeBar = new AppTopBar(QStringLiteral("Songs"), AppTopBar::Options{nullptr, std::nullopt, &pages, &messages}, home);
    pages.push(Route{QStringLiteral("home"), RouteKind::page, home});
    auto *chart = new QWidget;
    auto *chartBar = new AppTopBar(QStringLiteral("Chart"), AppTopBar::Options{nullptr, std::nullopt, &pages, &messages});
    auto *chartLayout = new QVBoxLayout(chart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // The bar was made without a parent; the layout makes it a child of chart, which owns it from
    // now on.
    chartLayout->addWidget(chartBar);
    chartLayout->addStretch(1);
    pages.push(Route{QStringLiteral("chart"), RouteKind::page, chart});
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    auto *back = chartBar->findChild<QAbstractButton *>(QStringLiteral("topNavBackButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->mapTo(chartBar, QPoint()).x(), 70);
    EXPECT_EQ(chartBar->leadingArea()->width(), 70 + 56);
    EXPECT_EQ(homeBar->leadingArea()->maximumWidth(), 70) << "the first route cannot be left";
    EXPECT_GE(chartBar->findChild<QLabel *>(QStringLiteral("appTopBarTitle"))->x(), 70 + 56);
    saveWidgetGrab(host, QStringLiteral("app_top_bar_back"));

    // One click does two things: it pops the chart route and hides the message on show, once.
    back->click();
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(messages.hidden, 1);
    EXPECT_EQ(homeBar->leadingArea()->maximumWidth(), 70);
}

} // namespace

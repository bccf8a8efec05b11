#include "support/when_shown.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Later than the 200 ms a timer armed before the click once gave a menu to open: the opener
// keeps the loop running this long first, as a loaded machine delivers the click late.
constexpr qint64 kOpensLateMs = 600;

void keepTheLoopBusy()
{
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < kOpensLateMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

// A menu or dialog that waits in its own loop is acted on once it shows, however late it opens
// after the click, and the click then returns.
TEST(WhenShown, ActsOnAWindowInItsOwnLoopOnceItShowsHoweverLate)
{
    struct Case {
        const char *name;
        std::function<void(QWidget &parent)> open;
        std::function<QWidget *()> find;
    };
    const Case cases[] = {
        {"a menu",
         [](QWidget &parent) {
             QMenu menu(&parent);
             menu.addAction(QStringLiteral("Rename this band..."));
             menu.exec(parent.mapToGlobal(QPoint(10, 10)));
         },
         [] { return QApplication::activePopupWidget(); }},
        {"a dialog",
         [](QWidget &parent) {
             QDialog dialog(&parent);
             dialog.exec();
         },
         [] { return QApplication::activeModalWidget(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(400, 300);
        auto *opener = new QPushButton(QStringLiteral("Manage"), &window);
        bool returned = false;
        QObject::connect(opener, &QPushButton::clicked, &window, [&] {
            keepTheLoopBusy();
            c.open(window);
            returned = true;
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        bool shownWhenActedOn = false;
        const WhenShown watch(c.name, c.find, [&](QWidget &shown) {
            shownWhenActedOn = shown.isVisible();
            shown.close();
        });
        {
            // A click that never returns fails here, not at the test runner's limit.
            const WatchedStep step(std::string("a click that opens ") + c.name, std::chrono::seconds(30));
            QTest::mouseClick(opener, Qt::LeftButton);
        }
        EXPECT_TRUE(returned) << "the click still waits in the window's loop";
        EXPECT_TRUE(watch.acted());
        EXPECT_TRUE(shownWhenActedOn);
    }
}

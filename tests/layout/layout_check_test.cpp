/*
 * Builds a small window for each case, runs the layout check on it and compares the faults with
 * the expected list. The cases come in pairs where they can, one just past a limit and one just
 * within it. The rules here are the tests' own and do not depend on the application's tables.
 * Popups get a separate test, because their place is measured on the screen.
 */
#include "layout/layout_check.h"

#include "shell/widgets/elided_label.h"

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// GoogleTest finds this by the namespace of LayoutFault, so it must stay in the global one,
// outside the unnamed namespace below.
void PrintTo(const LayoutFault &fault, std::ostream *out)
{
    *out << describe(fault).toStdString();
}

namespace {

// beatNumber is allowed over any sibling here and also kept apart from nextUpLine below, so the
// cases can show that keeping apart wins.
const AllowedOverlap kAllowed[] = {{"floatingPill", nullptr, "floats over the page"}, {"beatNumber", nullptr, "floats over the chart"}};
const char *const kEliding[] = {"titleLabel"};
const KeptApart kApart[] = {{"nextUpLine", "beatNumber", "the beat must not cover the line"}};
const LayoutRules kRules{kAllowed, kEliding, kApart};

// The parent owns the widget and shows it together with itself. That works because the cases build
// before the window is shown; a child added later would stay hidden.
QWidget *child(QWidget *parent, const char *name, QRect geometry)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Every label is put at the same spot, so two of them in one case would overlap.
QLabel *label(QWidget *parent, const char *name, const QString &text, int width)
{
    auto *shown = new QLabel(text, parent);
    shown->setObjectName(QLatin1String(name));
    shown->setGeometry(10, 10, width, 30);
    return shown;
}

// Expected faults leave the geometry out, since comparing two faults looks only at the kind and
// the widgets.
struct Case {
    const char *name;
    std::function<void(QWidget &window)> build;
    std::vector<LayoutFault> faults;
};

using Kind = LayoutFault::Kind;
const QString kLong = QStringLiteral("A title far too long for a small label");

const Case kCases[] = {
    {"a window laid out within itself", [](QWidget &window) { child(&window, "page", {0, 0, 400, 300}); }, {}},
    {"a panel past the window's right edge",
     [](QWidget &window) { child(&window, "panel", {300, 10, 101, 50}); },
     {{Kind::sticksOut, QStringLiteral("QWidget#panel in QWidget#window")}}},
    {"a button past its panel's bottom, the panel inside the window",
     [](QWidget &window) { child(child(&window, "panel", {0, 0, 200, 100}), "button", {10, 90, 50, 20}); },
     {{Kind::sticksOut, QStringLiteral("QWidget#button in QWidget#panel")}}},
    {"a hidden widget may lie anywhere",
     [](QWidget &window) { child(&window, "drawer", {390, 0, 200, 300})->hide(); },
     {}},
    {"two siblings that share a pixel",
     [](QWidget &window) {
         // The left one covers x 0 to 100 and the right one starts at 100, so they share one
         // column.
         child(&window, "left", {0, 0, 101, 50});
         child(&window, "right", {100, 0, 100, 50});
     },
     {{Kind::overlaps, QStringLiteral("QWidget#left in QWidget#window and QWidget#right")}}},
    {"two siblings edge to edge",
     [](QWidget &window) {
         // Here the left one ends at x 99, so nothing is shared.
         child(&window, "left", {0, 0, 100, 50});
         child(&window, "right", {100, 0, 100, 50});
     },
     {}},
    {"a widget allowed over the page",
     [](QWidget &window) {
         child(&window, "page", {0, 0, 400, 300});
         child(&window, "floatingPill", {150, 250, 100, 30});
     },
     {}},
    {"a label narrower than its text",
     [](QWidget &window) { label(&window, "artist", kLong, 60); },
     {{Kind::cutText, QStringLiteral("QLabel#artist in QWidget#window")}}},
    {"a label wide enough for its text", [](QWidget &window) { label(&window, "artist", QStringLiteral("Band"), 200); }, {}},
    {"a word-wrapped label breaks its text instead",
     [](QWidget &window) { label(&window, "note", kLong, 60)->setWordWrap(true); },
     {}},
    {"a label that elides on purpose",
     [](QWidget &window) {
         label(&window, "titleLabel", kLong, 60);
         auto *elided = new ElidedLabel(kLong, &window);
         // Placed at y 50, below the label that ends at y 39, so the case is about text and not
         // about overlap.
         elided->setGeometry(10, 50, 60, 30);
     },
     {}},
    {"a scroll area's content is taller than the area",
     [](QWidget &window) {
         auto *area = new QScrollArea(&window);
         area->setGeometry(0, 0, 200, 100);
         auto *content = new QWidget;
         content->setObjectName(QStringLiteral("rows"));
         content->resize(180, 900);
         area->setWidget(content);
     },
     {}},
    {"a scroll area's content is wider than the area, which shows its horizontal bar",
     [](QWidget &window) {
         auto *area = new QScrollArea(&window);
         area->setGeometry(0, 0, 200, 100);
         auto *content = new QWidget;
         // The default policy shows the bar when it is needed, so all 600 px can be reached.
         content->resize(600, 60);
         area->setWidget(content);
     },
     {}},
    {"a number floating over one panel covers a line inside another",
     [](QWidget &window) {
         // The line covers y 200 to 219 and the number y 150 to 213, so they meet. The number and
         // the chart are siblings whose overlap is allowed, which leaves the one fault between the
         // number and the line.
         child(child(&window, "chart", {0, 0, 400, 300}), "nextUpLine", {200, 200, 190, 20});
         child(&window, "beatNumber", {300, 150, 64, 64});
     },
     {{Kind::overlaps, QStringLiteral("QWidget#nextUpLine in QWidget#chart and QWidget#beatNumber")}}},
    {"a number floating clear of the line kept apart from it",
     [](QWidget &window) {
         child(child(&window, "chart", {0, 0, 400, 300}), "nextUpLine", {200, 200, 190, 20});
         // Moved up 20 px, the number ends at y 193, above the line's top at 200.
         child(&window, "beatNumber", {300, 130, 64, 64});
     },
     {}},
    {"pills wider than a strip that never shows its horizontal bar",
     [](QWidget &window) {
         auto *area = new QScrollArea(&window);
         area->setObjectName(QStringLiteral("pillScroll"));
         area->setGeometry(0, 0, 200, 40);
         // Without a frame the viewport is the full 200 px wide and 40 px high, so the 260 px
         // content is too wide but not too tall.
         area->setFrameShape(QFrame::NoFrame);
         area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         auto *content = new QWidget;
         content->setObjectName(QStringLiteral("pills"));
         content->resize(260, 40);
         area->setWidget(content);
     },
     {{Kind::sticksOut, QStringLiteral("QWidget#pills in QScrollArea#pillScroll")}}},
};

class LayoutCheck : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutCheck, FindsWhatAUserWouldSee)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 300);
    GetParam().build(window);
    window.show();
    // The lists are compared whole and in order, so an additional fault fails a case just as a
    // missing one does.
    EXPECT_EQ(layoutFaults(window, kRules), GetParam().faults);
}

// Test names may not hold spaces or punctuation, so just the letters and digits are kept. Case
// names must still differ after that, as GoogleTest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheck, ::testing::ValuesIn(kCases), [](const auto &info) {
    std::string name;
    for (const char *at = info.param.name; *at != '\0'; ++at)
        if (std::isalnum(static_cast<unsigned char>(*at)))
            name += *at;
    return name;
});

// A menu opened near the window's edge must open inward, not past it.
TEST(LayoutCheckPopups, AMenuPastTheWindowSticksOut)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.setGeometry(100, 100, 400, 300);
    window.show();
    QMenu menu(&window);
    menu.setObjectName(QStringLiteral("moreMenu"));
    menu.addAction(QStringLiteral("Rename band"));
    // The window covers x 100 to 499 on the screen, so a menu opened at 480 has 20 px before the
    // edge, too few for its entry.
    menu.popup(QPoint(480, 150));
    ASSERT_TRUE(menu.isVisible());
    // The menu is a window of its own, yet it is reported in the window because that is its parent
    // widget.
    EXPECT_EQ(layoutFaults(window, kRules), (std::vector<LayoutFault>{{Kind::sticksOut, QStringLiteral("QMenu#moreMenu in QWidget#window")}}));
    // Opened at 200, the same menu has 300 px before the right edge.
    menu.popup(QPoint(200, 150));
    EXPECT_EQ(layoutFaults(window, kRules), std::vector<LayoutFault>{});
}

} // namespace

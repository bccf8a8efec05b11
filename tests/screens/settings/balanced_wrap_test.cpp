/*
 * Checks that BalancedWrap evens out its lines instead of filling each one greedily, and that it
 * takes no room without children.
 */
#include "screens/settings/balanced_wrap.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(BalancedWrap, PlacesBalancedLinesTopAligned)
{
    QWidget host;
    auto *wrap = new BalancedWrap(8, 6, &host);
    std::vector<QWidget *> children;
    for (int width : {50, 50, 50, 50, 200, 50, 50}) {
        auto *child = new QWidget;
        child->setFixedSize(width, width == 200 ? 30 : 20);
        wrap->addWidget(child);
        children.push_back(child);
    }
    // Filling greedily at 260 would give 4, 2, 1, since four small children take 4 * 50 + 3 * 8 =
    // 224. Balanced, the widths are 166, 258 and 108, and the heights with two gaps of 6 add up to
    // 82.
    EXPECT_EQ(wrap->heightForWidth(260), 20 + 6 + 30 + 6 + 20);
    host.resize(260, wrap->heightForWidth(260));
    wrap->setGeometry(host.rect());
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, 50, 20));
    // Two children and two gaps precede it: 2 * (50 + 8) = 116.
    EXPECT_EQ(children[2]->geometry(), QRect(116, 0, 50, 20));
    EXPECT_EQ(children[3]->geometry(), QRect(0, 26, 50, 20)) << "3, 2, 2 instead of 4, 2, 1";
    EXPECT_EQ(children[4]->geometry(), QRect(58, 26, 200, 30));
    EXPECT_EQ(children[5]->geometry(), QRect(0, 62, 50, 20));
    EXPECT_EQ(wrap->sizeHint(), QSize(50 * 6 + 200 + 8 * 6, 30)) << "one line when nothing limits the width";
}

TEST(BalancedWrap, AnEmptyWrapTakesNoRoom)
{
    QWidget host;
    BalancedWrap wrap(8, 6, &host);
    EXPECT_EQ(wrap.sizeHint(), QSize(0, 0));
    EXPECT_EQ(wrap.heightForWidth(300), 0);
}

} // namespace

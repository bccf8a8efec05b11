/*
 * Checks that FlowRowLayout breaks children of a fixed size into lines and packs each line against
 * the left or the right edge.
 */
#include "shell/layouts/flow_row_layout.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(FlowRowLayout, FillsEachLineFromTheLeftOrToTheRight)
{
    for (const Qt::Alignment alignment : {Qt::Alignment(Qt::AlignLeft), Qt::Alignment(Qt::AlignRight)}) {
        SCOPED_TRACE(alignment == Qt::AlignLeft ? "left" : "right");
        QWidget host;
        auto *flow = new FlowRowLayout(4, 4, &host);
        flow->setLineAlignment(alignment);
        std::vector<QWidget *> children;
        for (int index = 0; index < 4; ++index) {
            auto *child = new QWidget;
            child->setFixedSize(60, 20);
            flow->addWidget(child);
            children.push_back(child);
        }
        host.resize(200, flow->heightForWidth(200));
        flow->setGeometry(host.rect());
        EXPECT_EQ(host.height(), 44) << "three of 60 fit in 200, four apart; the fourth on a second line";
        // Three children and two gaps take 3 * 60 + 2 * 4 = 188 pixels. The 12 left over go in
        // front of a right-aligned line. QRect::right() is the last pixel inside, hence start +
        // 187.
        const int start = alignment == Qt::AlignRight ? 200 - 188 : 0;
        EXPECT_EQ(children[0]->geometry(), QRect(start, 0, 60, 20));
        EXPECT_EQ(children[2]->geometry().right(), start + 187);
        // The second line begins at 20 + 4 = 24. Its single child starts at 200 - 60 = 140 when
        // aligned right.
        EXPECT_EQ(children[3]->geometry(), QRect(alignment == Qt::AlignRight ? 140 : 0, 24, 60, 20));
    }
}

} // namespace

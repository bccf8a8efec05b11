#pragma once

#include "shell/widgets/elided_label.h"

#include <QLabel>
#include <QRectF>
#include <gtest/gtest.h>

// A dialog panel's layout facts: the panel lies inside its window, every shown view inside the
// panel, and no plain label is narrower than its text (elided labels may be: they cut on purpose).
inline void expectPanelFits(QWidget *panel, const QWidget &window)
{
    ASSERT_TRUE(panel);
    EXPECT_TRUE(window.rect().contains(panel->geometry())) << ::testing::PrintToString(QRectF(panel->geometry()));
    for (QWidget *child : panel->findChildren<QWidget *>()) {
        if (!child->isVisible() || qobject_cast<ElidedLabel *>(child))
            continue;
        const QRect inPanel(child->mapTo(panel, QPoint(0, 0)), child->size());
        EXPECT_TRUE(panel->rect().contains(inPanel))
            << child->metaObject()->className() << " " << ::testing::PrintToString(QRectF(inPanel));
        if (auto *label = qobject_cast<QLabel *>(child)) {
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
        }
    }
}

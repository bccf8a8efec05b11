#include "shell/widgets/bullet_list.h"

#include <QGridLayout>
#include <QLabel>

BulletList::BulletList(const std::vector<QWidget *> &items, QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (QWidget *item : items) {
        grid->addWidget(new QLabel(QStringLiteral("\u2022  "), this), row, 0, Qt::AlignTop | Qt::AlignLeft);
        item->setParent(this);
        if (auto *label = qobject_cast<QLabel *>(item))
            label->setWordWrap(true);
        // Top only: the item takes the column's whole width, so a wrapped line gets its height there.
        grid->addWidget(item, row, 1, Qt::AlignTop);
        ++row;
    }
}

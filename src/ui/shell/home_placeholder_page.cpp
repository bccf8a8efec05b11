/*
 * Stacks the top bar over a centred notice that takes the remaining height.
 */
#include "ui/shell/home_placeholder_page.h"

#include "ui/shell/app_top_bar.h"

#include <QLabel>
#include <QVBoxLayout>

HomePlaceholderPage::HomePlaceholderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppTopBar(QStringLiteral("StageQuire"), this));
    auto *empty = new QLabel(QStringLiteral("Songs and setlists are not available in this build yet."), this);
    empty->setAlignment(Qt::AlignCenter);
    // Disabled only for its look: the label then draws its text in the palette's disabled colours.
    empty->setEnabled(false);
    layout->addWidget(empty, 1);
}

/*
 * Lays out a title at the left and, past a stretch, an empty row that callers fill through
 * trailing().
 */
#include "ui/shell/app_top_bar.h"

#include <QHBoxLayout>
#include <QLabel>

AppTopBar::AppTopBar(const QString &title, QWidget *parent) : QWidget(parent), m_title(new QLabel(title, this))
{
    setObjectName(QStringLiteral("appTopBar"));
    // A QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(44);
    m_title->setObjectName(QStringLiteral("appTopBarTitle"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 8, 0);
    layout->addWidget(m_title);
    layout->addStretch(1);
    m_trailing = new QHBoxLayout();
    layout->addLayout(m_trailing);
}

void AppTopBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

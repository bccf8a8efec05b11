/*
 * Stacks four full-size child widgets, later ones raised above earlier ones; only the first takes
 * the mouse, and each resize gives them all the new size from the event.
 */
#include "shell/root/root_layers.h"

#include <QResizeEvent>

RootLayers::RootLayers(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    setAttribute(Qt::WA_StyledBackground);
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        m_layers[i] = new QWidget(this);
        if (i > 0)
            m_layers[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_layers[i]->raise();
    }
}

void RootLayers::resizeEvent(QResizeEvent *event)
{
    for (QWidget *layer : m_layers)
        layer->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

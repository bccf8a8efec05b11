/*
 * Draws the environment chip and keeps it in its parent's bottom left corner. The constructor
 * styles, sizes and places it, then an event filter on the parent places it again after each
 * resize.
 */
#include "shell/root/env_badge.h"

#include <QEvent>

EnvBadge::EnvBadge(Env env, const BuildInfo &build, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("envBadge"));
    // Production stops here, before the parent is touched; other environments need a parent that
    // is not null.
    if (env == Env::prod) {
        setVisible(false);
        return;
    }
    const QColor colour = env == Env::stg ? QColor(0xFF, 0x98, 0x00) : QColor(0x4C, 0xAF, 0x50);
    setText(envName(env).toUpper());
    setToolTip(tooltipText(env, build));
    setStyleSheet(QStringLiteral("QLabel#envBadge { color: rgba(%1, %2, %3, 0.85); background: rgba(%1, %2, %3, 0.16); "
                                 "border-radius: 4px; padding: 1px 5px; font-size: 9pt; font-weight: bold; letter-spacing: 0.8px; }")
                      .arg(colour.red())
                      .arg(colour.green())
                      .arg(colour.blue()));
    // Sized before place(), which reads the chip's height.
    adjustSize();
    parent->installEventFilter(this);
    place();
    show();
}

QString EnvBadge::tooltipText(Env env, const BuildInfo &build)
{
    return envName(env).toUpper() + QStringLiteral(" build v") + build.version + QStringLiteral(" · CI #") + build.buildNumber;
}

void EnvBadge::place()
{
    // A chip 20 high in a parent 600 high lands at y = 576, leaving 4 below it.
    move(4, parentWidget()->height() - height() - 4);
}

bool EnvBadge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

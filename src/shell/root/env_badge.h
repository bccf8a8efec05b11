#pragma once

#include "settings/config/build_info.h"
#include "settings/config/env.h"

#include <QLabel>

// A small chip at the bottom left naming a development or staging build; production shows none.
class EnvBadge : public QLabel {
    Q_OBJECT
public:
    EnvBadge(Env env, const BuildInfo &build, QWidget *parent);

    static QString tooltipText(Env env, const BuildInfo &build);

    // Keeps the chip 4 pixels from the left and bottom edges of its layer.
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

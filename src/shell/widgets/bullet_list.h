#pragma once

#include <QWidget>
#include <vector>

// Items one under another, each after a bullet, wrapping in the remaining width.
class BulletList final : public QWidget {
    Q_OBJECT
public:
    explicit BulletList(const std::vector<QWidget *> &items, QWidget *parent = nullptr);
};

#pragma once

#include "shell/widgets/icon_button.h"

#include <QAbstractButton>
#include <functional>
#include <optional>

class QMenu;

// A compact icon button of a tile's bottom row: a 15 px icon in a box of at least 24 x 22, with a
// shortcut tooltip.
class LibraryTileIconButton final : public IconButton {
    Q_OBJECT
public:
    struct Args {
        LucideGlyph icon;
        QString tooltip;
        QString keys;
        std::function<void()> onPressed;
        std::optional<QColor> color;
    };

    explicit LibraryTileIconButton(Args args, QWidget *parent = nullptr);
};

// The three-dot button of a tile that opens the item's pop-up menu, built when it opens. The
// highlighted tile's button carries the page's menu key, through which the keyboard opens it.
class LibraryTileMenuButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Args {
        QString tooltip;
        std::function<void(QMenu &menu)> itemBuilder;
        QString menuKey; // empty: carries none
    };

    explicit LibraryTileMenuButton(Args args, QWidget *parent = nullptr);

    const QString &menuKey() const { return m_args.menuKey; }
    // Opens the menu below the button; the menu closes itself.
    QMenu *openMenu();

    // The shown menu button below the root that carries the key, or none.
    static LibraryTileMenuButton *mountedWithKey(const QWidget *root, const QString &menuKey);

    QSize sizeHint() const override { return {24, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Args m_args;
};

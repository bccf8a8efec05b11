#pragma once

#include "common/observable/value_holder.h"
#include "shell/menu/global_menu_item.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The one global command menu of the application: which screen is bound to it, whether it is open,
// and the revision of its pinned controls. Unbound → bound and closed ↔ bound and open → unbound.
class GlobalMenuController final : public QObject {
    Q_OBJECT
public:
    using ItemsBuilder = std::function<std::vector<GlobalMenuItem>()>;
    using PinnedControlsBuilder = std::function<QWidget *(QWidget *parent)>;

    // The keys that open the menu, as its header and button show them: the universal menu keys.
    static QString defaultKeysLabel();

    // Closes an open menu of another screen first, then binds `screen`.
    void bind(const void *screen, QString screenName, ItemsBuilder items, std::function<bool()> isActive,
              std::optional<QString> keysLabel = std::nullopt, PinnedControlsBuilder pinnedControls = {});
    // Only the bound screen unbinds; the menu closes with it.
    void unbind(const void *screen);

    // Opens when a screen is bound and its is-active predicate holds; otherwise nothing.
    void open();
    void close();
    // F2 and the backquote key at the root.
    void toggle();

    bool isOpen() const { return m_open.value(); }
    // Tells listeners true at each opening and false at each closing.
    ValueHolder<bool> &openState() { return m_open; }

    const void *boundScreen() const { return m_boundScreen; }
    QString screenName() const { return m_screenName; }
    QString keysLabel() const { return m_keysLabel; }

    // The bound items builder's items, or none.
    std::vector<GlobalMenuItem> buildItems() const;
    // The bound screen's pinned controls, or null.
    QWidget *buildPinnedControls(QWidget *parent) const;

    // After the current frame, one bump of the pinned revision however often the bound screen
    // asks within the frame; only while the menu is open and the screen has pinned controls.
    void refreshPinnedControls(const void *screen);
    void bumpPinnedControlsRevision();
    // The pinned strip and the stepper values are rebuilt whenever this changes.
    ValueHolder<int> &pinnedRevision() { return m_pinnedRevision; }

private:
    const void *m_boundScreen = nullptr;
    QString m_screenName;
    QString m_keysLabel = defaultKeysLabel();
    ItemsBuilder m_items;
    std::function<bool()> m_isActive;
    PinnedControlsBuilder m_pinnedControls;
    ValueHolder<int> m_pinnedRevision{0};
    bool m_refreshPending = false;
    ValueHolder<bool> m_open{false};
};

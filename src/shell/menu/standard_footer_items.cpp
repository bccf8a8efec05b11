/*
 * Builds the tail of a screen's menu from the state of the menu services at the moment of the
 * call. The conditions are tested afresh each time, so a list made at an earlier opening does not
 * follow later changes. The result holds one to four items in a fixed order, with the keyboard
 * shortcuts last.
 */
#include "shell/menu/standard_footer_items.h"

#include "shell/keyboard/keys_label.h"
#include "shell/menu/band_menu_state.h"
#include "shell/menu/menu_services.h"

namespace {

GlobalMenuItem footerItem(QString label, QString shortLabel, LucideGlyph icon, QString key, std::function<void()> onInvoke)
{
    GlobalMenuItem item;
    item.label = std::move(label);
    item.shortLabel = std::move(shortLabel);
    item.icon = icon;
    item.key = std::move(key);
    item.onInvoke = std::move(onInvoke);
    // This section is what makes OpenMenuModel place the item in the footer instead of the rows.
    item.section = MenuSection::app;
    return item;
}

} // namespace

std::vector<GlobalMenuItem> standardFooterItems(const MenuServices &menu, const QString &screenName, QWidget *context,
                                                std::function<void()> showHelp)
{
    std::vector<GlobalMenuItem> items;
    if (menu.trash.hasItems()) {
        // The closure keeps a reference to the trash state, not a copy, so that state must outlive
        // the item.
        items.push_back(footerItem(QStringLiteral("Recently Deleted"), QStringLiteral("Deleted"), LucideGlyph::trash,
                                   QStringLiteral("menu-footer-trash"), [&trash = menu.trash, context] { trash.open(context); }));
    }
    if (menu.band.hasOpener() && screenName != QLatin1String("Rodo Dad")) {
        const BandMenuState &band = menu.band;
        GlobalMenuItem item = footerItem(band.menuLabel(), band.bandName().value_or(QStringLiteral("Rodo Dad")),
                                         LucideGlyph::users, QStringLiteral("menu-footer-band-hub"),
                                         [&band, context] { band.open(context); });
        item.activators = BandMenuState::openKeys();
        // Derived from the activators just set, so the label and the keys have one source.
        item.keysLabel = keysLabelOf(item.activators);
        items.push_back(std::move(item));
    }
    if (menu.video.isAvailable()) {
        items.push_back(footerItem(QStringLiteral("Reset video position"), QStringLiteral("Video"), LucideGlyph::rotateCcw,
                                   QStringLiteral("menu-footer-video"), [&video = menu.video] { video.reset(); }));
    }
    GlobalMenuItem shortcuts = footerItem(QStringLiteral("Keyboard shortcuts"), QStringLiteral("Shortcuts"),
                                          LucideGlyph::keyboard, QStringLiteral("menu-footer-shortcuts"), std::move(showHelp));
    shortcuts.activators = {KeyCombination::plain(Qt::Key_F1)};
    shortcuts.keysLabel = keysLabelOf(shortcuts.activators);
    items.push_back(std::move(shortcuts));
    return items;
}

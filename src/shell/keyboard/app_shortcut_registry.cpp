/*
 * Holds the rows of keys that the help lists and the key maps are built from. A documented row is
 * text alone; a bound row also carries activators and an intent, which end up in a KeyMap. The
 * universal rows are one static list, while a screen's rows are stored under its name together
 * with the owner that registered them. Maps are built afresh on each call, so whoever keeps one
 * has to ask again once changed names its screen.
 */
#include "shell/keyboard/app_shortcut_registry.h"

#include "shell/keyboard/keys_label.h"

namespace {

// Leaves the intent unset, which is what makes addBindings pass the row over: the help shows it,
// but its keys have to be handled elsewhere.
ShortcutEntry documented(QString keys, QString description, std::optional<QString> group = std::nullopt)
{
    ShortcutEntry entry;
    entry.keysLabel = std::move(keys);
    entry.description = std::move(description);
    entry.group = std::move(group);
    return entry;
}

// A bound row; its keys text names its shown keys, else its activators.
ShortcutEntry bound(std::vector<KeyCombination> activators, QString description, IntentKind intent,
                    const std::vector<KeyCombination> &shownKeys = {})
{
    ShortcutEntry entry;
    // The label is built first because the next line moves the activators away.
    entry.keysLabel = shownKeysLabel(activators, shownKeys);
    entry.activators = std::move(activators);
    entry.description = std::move(description);
    entry.intent = intent;
    return entry;
}

std::vector<ShortcutEntry> buildUniversal()
{
    using K = KeyCombination;
    std::vector<ShortcutEntry> rows;
    rows.push_back(documented("Arrows, Home / End, PgUp / PgDn", "Move selection in lists; scroll charts"));
    rows.push_back(documented("Enter", "Default action of the focused element"));
    rows.push_back(bound({K::ctrl(Qt::Key_Return)}, "OK / save and close", IntentKind::Confirm));
    rows.push_back(bound({K::plain(Qt::Key_Escape)}, "Cancel / go back", IntentKind::Cancel));
    rows.push_back(bound({K::ctrl(Qt::Key_Z)}, "Undo the last delete, while its toast is showing", IntentKind::UndoDelete));
    ShortcutEntry search = bound({K::ctrl(Qt::Key_F), K::plain(Qt::Key_Slash)}, "Focus search", IntentKind::FocusSearch);
    // Hides the row from these screens' help only; addBindings does not look at this set, so the
    // keys stay bound there unless the screen binds them itself.
    search.hiddenOnScreens = QSet<QString>{QStringLiteral("Edit Song"), QStringLiteral("Chart View")};
    rows.push_back(search);
    rows.push_back(documented("Ctrl+Tab", "Switch between Songs and Setlists"));
    rows.push_back(bound({K::plain(Qt::Key_F2), K::plain(Qt::Key_QuoteLeft)}, "Open the menu", IntentKind::ShowMenu));
    // "?" and Ctrl+/ open the help too; the row names F1 alone.
    rows.push_back(bound({K::plain(Qt::Key_F1), K::shifted(Qt::Key_Slash), K::ctrl(Qt::Key_Slash)},
                         "Keyboard help for the current screen", IntentKind::ShowShortcutHelp, {K::plain(Qt::Key_F1)}));
    const QString playback = QStringLiteral("Playback");
    rows.push_back(documented("Ctrl+Space", "Play/pause the loaded track, from any screen", playback));
    rows.push_back(documented("Ctrl+Shift+Space", "Stop the loaded track and close the player", playback));
    rows.push_back(documented("Ctrl+Left / Ctrl+Right", "Seek the reference track back / forward 5s", playback));
    rows.push_back(documented(
        "V", "Cycle the docked video size (small/medium/large), while a YouTube video is docked", playback));
    rows.push_back(documented("Shift+V", "Show/hide the docked video, while a YouTube video is docked", playback));
    return rows;
}

// Binds each activator on its own, so a screen can take over one key of a row: binding "/" leaves
// Ctrl+F on FocusSearch.
void addBindings(KeyMap &map, const std::vector<ShortcutEntry> &entries)
{
    for (const ShortcutEntry &entry : entries) {
        if (!entry.intent)
            continue;
        for (const KeyCombination &combination : entry.activators)
            map.bind(combination, *entry.intent);
    }
}

} // namespace

const std::vector<ShortcutEntry> &AppShortcutRegistry::universal()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ShortcutEntry> rows = buildUniversal();
    return rows;
}

// The first row with the intent wins; documented rows have none and cannot match.
QString AppShortcutRegistry::universalKeysLabel(IntentKind intent)
{
    for (const ShortcutEntry &entry : universal()) {
        if (entry.intent && entry.intent->kind() == intent)
            return entry.keysLabel;
    }
    return {};
}

KeyMap AppShortcutRegistry::universalShortcutMap()
{
    KeyMap map;
    addBindings(map, universal());
    return map;
}

void AppShortcutRegistry::registerScreen(const QString &screenName, std::vector<ShortcutEntry> entries,
                                         const void *owner)
{
    // The new owner replaces the old one too. If a second page registers the same name before the
    // first is torn down, the first page's late unregisterScreen no longer matches and the new
    // keys stay.
    m_screens.insert(screenName, Registration{std::move(entries), owner});
    // Published after the change, so a listener that reads the registry back gets the new rows.
    m_changed.publish(screenName);
}

void AppShortcutRegistry::unregisterScreen(const QString &screenName, const void *owner)
{
    const auto found = m_screens.find(screenName);
    // An unknown name or another owner's registration changes nothing and tells nobody.
    if (found == m_screens.end() || found->owner != owner)
        return;
    m_screens.erase(found);
    m_changed.publish(screenName);
}

std::vector<ShortcutEntry> AppShortcutRegistry::forScreen(const QString &screenName) const
{
    const auto found = m_screens.constFind(screenName);
    return found == m_screens.constEnd() ? std::vector<ShortcutEntry>{} : found->entries;
}

KeyMap AppShortcutRegistry::shortcutMapFor(const QString &screenName) const
{
    KeyMap map;
    addBindings(map, universal());
    // The screen's rows have to come second: in the reverse order the universal keys would win.
    const auto found = m_screens.constFind(screenName);
    if (found != m_screens.constEnd())
        addBindings(map, found->entries);
    return map;
}

/*
 * Checks the shortcut table: the universal rows, the key map made from them, and the way a
 * screen's own rows are merged in. A row with activators and an intent binds keys, while a row
 * without them is there for the help alone. Screens register under a name together with an owner
 * pointer, so the address of a local int is enough to tell two owners apart.
 */
#include "shell/keyboard/app_shortcut_registry.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using K = KeyCombination;

// The label also serves as the description, since the tests that use this look at the keys and the
// intent.
ShortcutEntry entry(std::vector<KeyCombination> keys, IntentKind intent, QString label = QStringLiteral("x"))
{
    ShortcutEntry e;
    e.activators = std::move(keys);
    e.keysLabel = label;
    e.description = label;
    e.intent = intent;
    return e;
}

TEST(AppShortcutRegistry, universalRowsInHelpOrderWithDocumentationOnlyRows)
{
    const auto &rows = AppShortcutRegistry::universal();
    ASSERT_EQ(rows.size(), 14u);
    const QStringList labels = {"Arrows, Home / End, PgUp / PgDn", "Enter", "Ctrl+Enter", "Esc", "Ctrl+Z",
                                "Ctrl+F or /", "Ctrl+Tab", "F2 or `", "F1", "Ctrl+Space", "Ctrl+Shift+Space",
                                "Ctrl+Left / Ctrl+Right", "V", "Shift+V"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].keysLabel, labels[static_cast<int>(i)]);
        // Rows 0, 1, 6 and those from 9 on have neither activators nor an intent. Enter in row 1
        // is just explained, for example, while Ctrl+Enter in row 2 is bound.
        const bool documentationOnly = i == 0 || i == 1 || i == 6 || i >= 9;
        EXPECT_EQ(!rows[i].intent.has_value(), documentationOnly) << i;
        EXPECT_EQ(rows[i].activators.empty(), documentationOnly) << i;
        EXPECT_EQ(rows[i].group.has_value(), i >= 9) << i;
    }
    EXPECT_EQ(rows[4].description, QStringLiteral("Undo the last delete, while its toast is showing"));
    EXPECT_TRUE(rows[5].hiddenOnScreens->contains(QStringLiteral("Edit Song")));
    EXPECT_TRUE(rows[5].hiddenOnScreens->contains(QStringLiteral("Chart View")));
}

TEST(AppShortcutRegistry, universalMapBindsTheHelpToF1QuestionMarkAndCtrlSlash)
{
    const KeyMap map = AppShortcutRegistry::universalShortcutMap();
    // Shift and the slash key type a question mark on a US keyboard. find returns null for an
    // unbound combination, so the assert has to come before the dereference.
    for (const K &keys : {K::plain(Qt::Key_F1), K::shifted(Qt::Key_Slash), K::ctrl(Qt::Key_Slash)}) {
        ASSERT_NE(map.find(keys), nullptr);
        EXPECT_EQ(map.find(keys)->kind(), IntentKind::ShowShortcutHelp);
    }
    EXPECT_EQ(map.find(K::plain(Qt::Key_QuoteLeft))->kind(), IntentKind::ShowMenu);
    EXPECT_EQ(map.find(K::plain(Qt::Key_Slash))->kind(), IntentKind::FocusSearch);
    // The help lists Ctrl+Space, but its row is documentation only and so adds nothing to the map.
    EXPECT_EQ(map.find(K::ctrl(Qt::Key_Space)), nullptr);
}

TEST(AppShortcutRegistry, screenEntryTakesOverAUniversalCombinationInPlace)
{
    AppShortcutRegistry registry;
    int owner = 0;
    registry.registerScreen(QStringLiteral("Chart View"),
                            {entry({K::plain(Qt::Key_E)}, IntentKind::EditItem),
                             entry({K::plain(Qt::Key_Escape)}, IntentKind::EditItem)},
                            &owner);
    const KeyMap map = registry.shortcutMapFor(QStringLiteral("Chart View"));
    // The screen's Esc replaces the universal Cancel binding and doesn't stand beside it. Its
    // place is index 1 because the first two universal rows bind nothing: Ctrl+Enter comes first,
    // then Esc.
    EXPECT_EQ(map.find(K::plain(Qt::Key_Escape))->kind(), IntentKind::EditItem);
    // Esc keeps the universal row's place; E comes after every universal binding.
    EXPECT_EQ(map.bindings()[1].first, K::plain(Qt::Key_Escape));
    EXPECT_EQ(map.bindings().back().first, K::plain(Qt::Key_E));
    EXPECT_EQ(registry.shortcutMapFor(QStringLiteral("Songs")).find(K::plain(Qt::Key_Escape))->kind(),
              IntentKind::Cancel);
}

TEST(AppShortcutRegistry, onlyTheOwnerRemovesARegistration)
{
    AppShortcutRegistry registry;
    int first = 0;
    int second = 0;
    registry.registerScreen(QStringLiteral("Chart View"), {entry({K::plain(Qt::Key_E)}, IntentKind::EditItem)}, &first);
    // This replaces the first owner's rows under the same name. When the first owner unregisters
    // late, it must not take the second owner's rows with it.
    registry.registerScreen(QStringLiteral("Chart View"), {entry({K::plain(Qt::Key_P)}, IntentKind::EditItem)}, &second);
    registry.unregisterScreen(QStringLiteral("Chart View"), &first);
    ASSERT_EQ(registry.forScreen(QStringLiteral("Chart View")).size(), 1u);
    EXPECT_EQ(registry.forScreen(QStringLiteral("Chart View"))[0].activators[0], K::plain(Qt::Key_P));
    registry.unregisterScreen(QStringLiteral("Chart View"), &second);
    EXPECT_TRUE(registry.forScreen(QStringLiteral("Chart View")).empty());
    // A name that was never registered is ignored. With both owners gone, the map for the screen
    // is back to the size of the universal one.
    registry.unregisterScreen(QStringLiteral("Nowhere"), &second);
    EXPECT_EQ(registry.shortcutMapFor(QStringLiteral("Chart View")).bindings().size(),
              AppShortcutRegistry::universalShortcutMap().bindings().size());
}

} // namespace

/*
 * Checks four decisions about key presses on a library page: what Space does, how typing changes
 * the search text, which keys step the art size, and what Esc does. The functions take plain
 * values and return one, so no window is needed. Their answers have to fit together: typing takes
 * a blank only into a filter that has text and otherwise leaves it to the Space action, and it
 * refuses plus, minus and equal, which step the art size.
 */
#include "screens/library/library_keys.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe a plain first press, so a table row spells out only what differs.
KeyPress keyOf(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    return KeyPress::fromQt(key, modifiers, repeat);
}

} // namespace

TEST(LibraryKeys, SpacePlaysOnlyWithoutTypingOrTheSearchField)
{
    using A = LibrarySpaceAction;
    const LibrarySpaceState songs{.hasPlay = true, .hasPlaySecondary = true};
    struct Case {
        const char *name;
        KeyPress press;
        LibrarySpaceState state;
        A expected;
    };
    // Shift without a second source passes instead of falling back to the first. A filter in
    // progress or a focused search field wins over hasPlay, and a repeat passes, so holding Space
    // does not trigger playback again and again.
    const Case cases[] = {
        {"space plays", keyOf(Qt::Key_Space), songs, A::play},
        {"shift plays the next source", keyOf(Qt::Key_Space, Qt::ShiftModifier), songs, A::playSecondary},
        {"shift without a next source passes", keyOf(Qt::Key_Space, Qt::ShiftModifier), {.hasPlay = true}, A::pass},
        {"a page that plays nothing", keyOf(Qt::Key_Space), {}, A::pass},
        {"typed filter in progress", keyOf(Qt::Key_Space), {.hasPlay = true, .typeToFilterInProgress = true}, A::pass},
        {"search field focused", keyOf(Qt::Key_Space), {.hasPlay = true, .searchHasFocus = true}, A::pass},
        {"ctrl", keyOf(Qt::Key_Space, Qt::ControlModifier), songs, A::pass},
        {"repeat", keyOf(Qt::Key_Space, Qt::NoModifier, true), songs, A::pass},
        {"another key", keyOf(Qt::Key_P), songs, A::pass},
    };
    for (const Case &c : cases)
        EXPECT_EQ(librarySpaceAction(c.press, c.state), c.expected) << c.name;
}

TEST(LibraryKeys, TypingOnTheListEditsTheSearchTextAndLeavesShortcutsAlone)
{
    struct Case {
        const char *name;
        KeyPress press;
        QString typed;
        QString search;
        // The whole new search text, not just the typed character; nullopt means the key leaves
        // the text alone and passes on.
        std::optional<QString> expected;
    };
    // One character of four UTF-8 bytes, which QString holds as two UTF-16 units. With the "a"
    // before it the text is 3 units long and Backspace must leave 1; removing a single unit would
    // leave half a pair.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xB8");
    // The typed text matters more than the key code for letters: key 0 with "é" is accepted, while
    // control characters such as "\r" are refused. Backspace goes by its key, since it also works
    // with no typed text.
    const Case cases[] = {
        {"letter", keyOf(Qt::Key_A), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("aba")},
        {"letter starts a filter", keyOf(Qt::Key_A), QStringLiteral("a"), {}, QStringLiteral("a")},
        {"shifted letter", keyOf(Qt::Key_A, Qt::ShiftModifier), QStringLiteral("A"), {}, QStringLiteral("A")},
        {"non-latin", keyOf(0), QStringLiteral("é"), QStringLiteral("caf"), QStringLiteral("café")},
        {"backspace", keyOf(Qt::Key_Backspace), QStringLiteral("\b"), QStringLiteral("abc"), QStringLiteral("ab")},
        {"backspace removes a whole pair", keyOf(Qt::Key_Backspace), {}, QStringLiteral("a") + emoji, QStringLiteral("a")},
        {"backspace on nothing passes", keyOf(Qt::Key_Backspace), QStringLiteral("\b"), {}, std::nullopt},
        {"blank in a filter", keyOf(Qt::Key_Space), QStringLiteral(" "), QStringLiteral("ab"), QStringLiteral("ab ")},
        {"blank without a filter plays", keyOf(Qt::Key_Space), QStringLiteral(" "), {}, std::nullopt},
        {"slash opens search", keyOf(Qt::Key_Slash), QStringLiteral("/"), QStringLiteral("a"), std::nullopt},
        {"question mark", keyOf(Qt::Key_Question, Qt::ShiftModifier), QStringLiteral("?"), {}, std::nullopt},
        {"backquote", keyOf(Qt::Key_QuoteLeft), QStringLiteral("`"), {}, std::nullopt},
        {"plus", keyOf(Qt::Key_Plus, Qt::ShiftModifier), QStringLiteral("+"), {}, std::nullopt},
        {"minus", keyOf(Qt::Key_Minus), QStringLiteral("-"), QStringLiteral("a"), std::nullopt},
        {"equal", keyOf(Qt::Key_Equal), QStringLiteral("="), {}, std::nullopt},
        {"keypad minus", keyOf(Qt::Key_Minus, Qt::KeypadModifier), QStringLiteral("-"), {}, std::nullopt},
        {"no text", keyOf(Qt::Key_Down), {}, QStringLiteral("a"), std::nullopt},
        {"enter", keyOf(Qt::Key_Return), QStringLiteral("\r"), QStringLiteral("a"), std::nullopt},
        {"delete's control character", keyOf(Qt::Key_Delete), QStringLiteral("\x7f"), QStringLiteral("a"), std::nullopt},
        {"ctrl", keyOf(Qt::Key_A, Qt::ControlModifier), QStringLiteral("\x01"), {}, std::nullopt},
        {"alt letter", keyOf(Qt::Key_A, Qt::AltModifier), QStringLiteral("a"), {}, std::nullopt},
        {"repeat types too", keyOf(Qt::Key_A, Qt::NoModifier, true), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("aa")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typeToFilterText(c.press, c.typed, c.search), c.expected) << c.name;
}

TEST(LibraryKeys, ArtSizeKeysIncludeShiftedAndKeypadForms)
{
    using S = LibraryArtSizeStep;
    struct Case {
        const char *name;
        KeyPress press;
        S expected;
    };
    // Ctrl or Alt turns a size key into none; the "ctrl +" row holds Shift as well, to show that
    // Ctrl wins over the shifted form.
    const Case cases[] = {
        {"=", keyOf(Qt::Key_Equal), S::up},
        {"+ (shift =)", keyOf(Qt::Key_Plus, Qt::ShiftModifier), S::up},
        {"keypad add", keyOf(Qt::Key_Plus, Qt::KeypadModifier), S::up},
        {"-", keyOf(Qt::Key_Minus), S::down},
        {"_ (shift -)", keyOf(Qt::Key_Underscore, Qt::ShiftModifier), S::down},
        {"keypad subtract", keyOf(Qt::Key_Minus, Qt::KeypadModifier), S::down},
        {"ctrl +", keyOf(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier), S::none},
        {"alt -", keyOf(Qt::Key_Minus, Qt::AltModifier), S::none},
        {"keypad *", keyOf(Qt::Key_Asterisk, Qt::KeypadModifier), S::none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(libraryArtSizeStepFor(c.press), c.expected) << c.name;
}

TEST(LibraryKeys, EscapeClearsThenFocusesTheListThenLeaves)
{
    using E = LibraryEscape;
    // Text is cleared first whatever the flag says; the flag decides only once the text is empty,
    // between focusing the list and closing the page.
    EXPECT_EQ(libraryEscapeAction(true, QStringLiteral("am")), E::clearSearch);
    EXPECT_EQ(libraryEscapeAction(true, {}), E::focusList);
    EXPECT_EQ(libraryEscapeAction(false, QStringLiteral("am")), E::clearSearch);
    EXPECT_EQ(libraryEscapeAction(false, {}), E::closePage);
}

/*
 * Maps key presses and a few facts about the page to a decision: an action to take or, for typing,
 * the new search text. Nothing here touches a widget or keeps state, so the caller must carry the
 * result out and pass in fresh state with the next key.
 */
#include "screens/library/library_keys.h"

namespace {

bool commandModifier(const KeyCombination &c)
{
    return c.control || c.alt || c.meta;
}

// Removes the last character, both halves of a surrogate pair together.
QString withoutLastCharacter(const QString &text)
{
    // With a letter followed by one surrogate pair the size is 3: cut starts at 2, drops to 1, and
    // the letter alone is left.
    qsizetype cut = text.size() - 1;
    if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace

LibrarySpaceAction librarySpaceAction(const KeyPress &press, const LibrarySpaceState &state)
{
    const KeyCombination &c = press.combination;
    if (press.isRepeat || c.key != Qt::Key_Space || commandModifier(c) || !state.hasPlay || state.searchHasFocus
        || state.typeToFilterInProgress)
        return LibrarySpaceAction::pass;
    if (!c.shift)
        return LibrarySpaceAction::play;
    // Without a second source, Shift+Space passes on instead of playing the first one.
    return state.hasPlaySecondary ? LibrarySpaceAction::playSecondary : LibrarySpaceAction::pass;
}

std::optional<QString> typeToFilterText(const KeyPress &press, const QString &typed, const QString &searchText)
{
    if (commandModifier(press.combination))
        return std::nullopt;
    if (press.combination.key == Qt::Key_Backspace)
        return searchText.isEmpty() ? std::nullopt : std::optional(withoutLastCharacter(searchText));
    if (typed.isEmpty())
        return std::nullopt;
    // The blank is U+0020, which is 32, so it must be handled before the test below that rejects
    // everything up to 32.
    if (typed == QStringLiteral(" "))
        return searchText.isEmpty() ? std::nullopt : std::optional(searchText + typed);
    static const QString kShortcutCharacters = QStringLiteral("/?`+-=");
    // Delete and other keys whose text is a control character type nothing.
    const QChar first = typed.at(0);
    if (first.unicode() <= 32 || first.category() == QChar::Other_Control
        || (typed.size() == 1 && kShortcutCharacters.contains(first)))
        return std::nullopt;
    return searchText + typed;
}

LibraryArtSizeStep libraryArtSizeStepFor(const KeyPress &press)
{
    const KeyCombination &c = press.combination;
    if (commandModifier(c))
        return LibraryArtSizeStep::none;
    if ((c.key == Qt::Key_Equal && !press.keypad) || (c.key == Qt::Key_Plus && press.keypad))
        return LibraryArtSizeStep::up;
    if (c.key == Qt::Key_Minus)
        return LibraryArtSizeStep::down;
    return LibraryArtSizeStep::none;
}

LibraryEscape libraryEscapeAction(bool searchHasFocus, const QString &query)
{
    // The query is tested before the focus, so with text in a focused field successive presses
    // clear it, move to the list, then close the page.
    if (!query.isEmpty())
        return LibraryEscape::clearSearch;
    return searchHasFocus ? LibraryEscape::focusList : LibraryEscape::closePage;
}

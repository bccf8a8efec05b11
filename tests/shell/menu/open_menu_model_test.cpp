/*
 * Checks the OpenMenuModel, which splits a list of menu items into rows and a footer, keeps a
 * highlight and turns each key press into an outcome. Items of the app section form the footer and
 * the others form the rows, both in list order. The highlight is a position that counts the rows
 * first and then the footer, while outcomes name an item by its index in the original list, so the
 * two numbers can differ. Small builders make the items and keys, and one sample menu serves most
 * key tests.
 */
#include "shell/menu/open_menu_model.h"

#include <gtest/gtest.h>

namespace {

using K = KeyCombination;
using Kind = MenuKeyOutcome::Kind;

GlobalMenuItem item(const char *label, std::optional<MenuSection> section, std::vector<KeyCombination> keys = {})
{
    GlobalMenuItem i;
    i.label = QString::fromLatin1(label);
    i.section = section;
    i.activators = std::move(keys);
    return i;
}

// A row in the view section whose keys sit in the stepper and not in the item's own activators.
// Its keys therefore give decrement or increment, never choose.
GlobalMenuItem stepperRow(const char *label, std::vector<KeyCombination> down, std::vector<KeyCombination> up)
{
    GlobalMenuItem i = item(label, MenuSection::view);
    MenuStepperConfig stepper;
    stepper.decrementActivators = std::move(down);
    stepper.incrementActivators = std::move(up);
    i.stepper = stepper;
    return i;
}

// Pairs the key press with the text it typed. Both are supplied because a character key may arrive
// under another key code, as when Shift with = comes in as a plus.
MenuKey key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString text = {})
{
    return {KeyPress::fromQt(qtKey, modifiers), std::move(text)};
}

// The chart view's menu, roughly: rows in list order with the app items between them.
std::vector<GlobalMenuItem> chartMenu()
{
    return {
        item("Edit", MenuSection::annotate, {K::plain(Qt::Key_E)}),                           // 0, row 0
        item("Settings", MenuSection::app, {K::plain(Qt::Key_F9)}),                            // 1, footer 0
        stepperRow("Transpose", {K::shifted(Qt::Key_Minus)}, {K::shifted(Qt::Key_Equal)}),     // 2, row 1
        stepperRow("Text size", {K::plain(Qt::Key_Minus)}, {K::plain(Qt::Key_Equal)}),         // 3, row 2
        item("Metronome", MenuSection::playback, {K::plain(Qt::Key_M), K::shifted(Qt::Key_T)}), // 4, row 3
        item("Rodo Dad", MenuSection::app, {K::ctrl(Qt::Key_B)}),                              // 5, footer 1
        item("Keyboard shortcuts", MenuSection::app, {K::plain(Qt::Key_F1)}),                  // 6, footer 2
    };
}

TEST(OpenMenuModel, RowsThenFooterInListOrder)
{
    const OpenMenuModel model(chartMenu());
    EXPECT_EQ(model.rows(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(model.footer(), (std::vector<int>{1, 5, 6}));
    EXPECT_EQ(model.navigableCount(), 7);
    // Position 4 is just past the four rows, so it is the first footer item, which is Settings at
    // list index 1.
    EXPECT_EQ(model.itemAt(4), 1);
    EXPECT_EQ(model.highlight(), 0);
}

TEST(OpenMenuModel, KeyStepsInTheirOrder)
{
    struct Case {
        const char *what;
        MenuKey key;
        MenuKeyOutcome outcome;
    };
    // Each case starts with the highlight on the first row. Modifiers separate the two steppers:
    // plain minus reaches Text size at index 3, while Shift with = reaches Transpose at index 2
    // even though Qt reports a plus. Shift+T chooses the metronome because that item lists a
    // shifted T, but Shift+E is swallowed because Edit lists only plain E.
    const Case cases[] = {
        {"Esc", key(Qt::Key_Escape), {Kind::close}},
        {"Shift+Esc", key(Qt::Key_Escape, Qt::ShiftModifier), {Kind::close}},
        {"backquote", key(Qt::Key_QuoteLeft, Qt::NoModifier, "`"), {Kind::close}},
        {"Ctrl+F2", key(Qt::Key_F2, Qt::ControlModifier), {Kind::close}},
        {"minus steps the text size down", key(Qt::Key_Minus, Qt::NoModifier, "-"), {Kind::decrement, 3}},
        {"equals steps it up", key(Qt::Key_Equal, Qt::NoModifier, "="), {Kind::increment, 3}},
        {"Shift with equals (a plus) transposes up", key(Qt::Key_Plus, Qt::ShiftModifier, "+"), {Kind::increment, 2}},
        {"Enter on the first row", key(Qt::Key_Return), {Kind::choose, 0}},
        {"keypad Enter", key(Qt::Key_Enter, Qt::KeypadModifier), {Kind::choose, 0}},
        {"a typed m", key(Qt::Key_M, Qt::NoModifier, "m"), {Kind::choose, 4}},
        {"a typed T with Shift", key(Qt::Key_T, Qt::ShiftModifier, "T"), {Kind::choose, 4}},
        {"a typed E with Shift matches no plain E", key(Qt::Key_E, Qt::ShiftModifier, "E"), {Kind::swallowed}},
        {"Ctrl+B chooses the Rodo Dad", key(Qt::Key_B, Qt::ControlModifier), {Kind::choose, 5}},
        {"F1 chooses the shortcuts", key(Qt::Key_F1), {Kind::choose, 6}},
        {"Tab does nothing", key(Qt::Key_Tab, Qt::NoModifier, "\t"), {Kind::swallowed}},
        {"Left on a row does nothing", key(Qt::Key_Left), {Kind::swallowed}},
        {"Shift+Down is not a move", key(Qt::Key_Down, Qt::ShiftModifier), {Kind::swallowed}},
        {"an unbound letter", key(Qt::Key_Q, Qt::NoModifier, "q"), {Kind::swallowed}},
    };
    for (const Case &c : cases) {
        // A new model for each case keeps one key from affecting the next. The highlight must stay
        // at 0 throughout, since none of these keys is a move.
        OpenMenuModel model(chartMenu());
        EXPECT_EQ(model.handleKey(c.key), c.outcome) << c.what;
        EXPECT_EQ(model.highlight(), 0) << c.what;
    }
}

TEST(OpenMenuModel, UpAndDownWalkRowsThenFooterAndWrap)
{
    OpenMenuModel model(chartMenu());
    // Seven positions, so Up from 0 lands on 6. The last value of a moved outcome is false here
    // because the target is in the footer, and true below, where Down wraps back to the first row.
    EXPECT_EQ(model.handleKey(key(Qt::Key_Up)), (MenuKeyOutcome{Kind::moved, 6, false})) << "from the first to the last";
    EXPECT_EQ(model.highlight(), 6);
    EXPECT_EQ(model.handleKey(key(Qt::Key_Down)), (MenuKeyOutcome{Kind::moved, 0, true}));
    model.handleKey(key(Qt::Key_Down));
    EXPECT_EQ(model.highlight(), 1);
    // Position 1 is the Transpose stepper, which has nothing to choose, so Enter is swallowed and
    // does not step it.
    EXPECT_EQ(model.handleKey(key(Qt::Key_Return)), (MenuKeyOutcome{Kind::swallowed})) << "Enter on a stepper row";
    // Jumps to the first footer item, since Left and Right move only within the footer.
    model.setHighlight(4);
    EXPECT_EQ(model.handleKey(key(Qt::Key_Right)), (MenuKeyOutcome{Kind::moved, 5, false}));
    model.handleKey(key(Qt::Key_Right));
    // From position 6 the highlight wraps to position 4, not to the first row. The outcome says 1
    // because it carries the list index of Settings, and Left then goes back to the last item.
    EXPECT_EQ(model.handleKey(key(Qt::Key_Right)), (MenuKeyOutcome{Kind::moved, 1, false})) << "wraps within the footer";
    EXPECT_EQ(model.handleKey(key(Qt::Key_Left)), (MenuKeyOutcome{Kind::moved, 6, false}));
    EXPECT_EQ(model.handleKey(key(Qt::Key_Return)), (MenuKeyOutcome{Kind::choose, 6}));
}

TEST(OpenMenuModel, OnlyFooterItemsOrNone)
{
    // Without rows the footer starts at position 0, so the highlight begins there. With two items
    // Up and Down style moves and sideways moves cover the same positions, and each wraps after
    // two steps.
    OpenMenuModel footerOnly({item("Settings", MenuSection::app), item("Keyboard shortcuts", MenuSection::app)});
    EXPECT_TRUE(footerOnly.rows().empty());
    EXPECT_EQ(footerOnly.handleKey(key(Qt::Key_Down)), (MenuKeyOutcome{Kind::moved, 1, false}));
    EXPECT_EQ(footerOnly.handleKey(key(Qt::Key_Down)), (MenuKeyOutcome{Kind::moved, 0, false}));
    EXPECT_EQ(footerOnly.handleKey(key(Qt::Key_Left)), (MenuKeyOutcome{Kind::moved, 1, false}));
    EXPECT_EQ(footerOnly.handleKey(key(Qt::Key_Right)), (MenuKeyOutcome{Kind::moved, 0, false}));
    EXPECT_EQ(footerOnly.handleKey(key(Qt::Key_Return)), (MenuKeyOutcome{Kind::choose, 0}));

    // With no items there is nothing to move to or choose, so those keys are swallowed, but Esc
    // must still close the menu.
    OpenMenuModel empty({});
    EXPECT_EQ(empty.handleKey(key(Qt::Key_Down)), (MenuKeyOutcome{Kind::swallowed}));
    EXPECT_EQ(empty.handleKey(key(Qt::Key_Return)), (MenuKeyOutcome{Kind::swallowed}));
    EXPECT_EQ(empty.handleKey(key(Qt::Key_Escape)), (MenuKeyOutcome{Kind::close}));
}

TEST(OpenMenuModel, DividersStandOnlyBetweenDifferentSetSections)
{
    // Six rows remain once Settings goes to the footer. Save follows Edit in the same section, so
    // no divider; Print changes annotate to share, so one is drawn. Loose has no section, which
    // suppresses the divider both before it and before Perform. Chords changes playback to view
    // and gets the last one.
    const OpenMenuModel model({
        item("Edit", MenuSection::annotate),
        item("Save", MenuSection::annotate),
        item("Print", MenuSection::share),
        item("Loose", std::nullopt),
        item("Perform", MenuSection::playback),
        item("Settings", MenuSection::app),
        item("Chords", MenuSection::view),
    });
    std::vector<bool> dividers;
    for (int row = 0; row < static_cast<int>(model.rows().size()); ++row)
        dividers.push_back(model.dividerBeforeRow(row));
    // The app item between Perform and Chords is in the footer, so those two rows meet.
    EXPECT_EQ(dividers, (std::vector<bool>{false, false, true, false, false, true}));
}

TEST(OpenMenuModel, TriggerKeyCharactersAreTheirLowerCaseCharacter)
{
    // Qt's code for a letter key is the upper-case letter, so E has to be lowered to match what a
    // plain press types. Keys that type no printable character, such as Esc and F1, give an empty
    // string.
    EXPECT_EQ(triggerKeyCharacter(K::plain(Qt::Key_E)), "e");
    EXPECT_EQ(triggerKeyCharacter(K::plain(Qt::Key_Equal)), "=");
    EXPECT_EQ(triggerKeyCharacter(K::plain(Qt::Key_5)), "5");
    EXPECT_EQ(triggerKeyCharacter(K::plain(Qt::Key_Escape)), "");
    EXPECT_EQ(triggerKeyCharacter(K::plain(Qt::Key_F1)), "");
}

} // namespace

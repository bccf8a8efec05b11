/*
 * Checks the text that keysLabelOf makes from a list of key combinations. Alternatives keep the
 * order of the list and are joined with "or", after those that look the same to the user have been
 * merged.
 */
#include "shell/keyboard/keys_label.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using K = KeyCombination;

// Takes its argument by value, so the combination passed in is not changed.
KeyCombination withAlt(KeyCombination combination)
{
    combination.alt = true;
    return combination;
}

TEST(KeysLabel, TheTextOfEachKeyListAsTheHelpAndTheMenuShowIt)
{
    struct Case {
        std::vector<KeyCombination> keys;
        QString label;
    };
    // Merging depends on the whole list, not on single entries. Key_Equal alone stays "Ctrl+=",
    // but with Key_Plus in the list the two become "Ctrl +". In the list with 0, minus and comma
    // there is no plus, so "=" remains. Plain Space with Shift+Space shows as "Space", whereas
    // Shift+M without a plain M keeps its Shift. A combination given twice appears once, and an
    // empty list gives an empty text.
    const Case cases[] = {
        {{}, QString()},
        {{K::ctrl(Qt::Key_N)}, u"Ctrl+N"_qs},
        {{K::ctrlShift(Qt::Key_N)}, u"Ctrl+Shift+N"_qs},
        {{K::shifted(Qt::Key_M)}, u"Shift+M"_qs},
        {{withAlt(K::plain(Qt::Key_X))}, u"Alt+X"_qs},
        {{K::plain(Qt::Key_F3)}, u"F3"_qs},
        {{K::plain(Qt::Key_F12)}, u"F12"_qs},
        {{K::plain(Qt::Key_Delete)}, u"Delete"_qs},
        {{K::ctrl(Qt::Key_Up)}, u"Ctrl+Up"_qs},
        {{K::shifted(Qt::Key_F10), K::plain(Qt::Key_Menu)}, u"Shift+F10 or Menu"_qs},
        // The main Enter and the keypad's are one key to the user.
        {{K::plain(Qt::Key_Return), K::plain(Qt::Key_Enter)}, u"Enter"_qs},
        {{K::plain(Qt::Key_Escape), K::plain(Qt::Key_F5)}, u"Esc or F5"_qs},
        {{K::plain(Qt::Key_PageDown), K::plain(Qt::Key_Right), K::plain(Qt::Key_Down)}, u"PgDn or Right or Down"_qs},
        {{K::plain(Qt::Key_PageUp), K::plain(Qt::Key_Home), K::plain(Qt::Key_End)}, u"PgUp or Home or End"_qs},
        {{K::plain(Qt::Key_Space), K::shifted(Qt::Key_Space)}, u"Space"_qs},
        {{K::plain(Qt::Key_0), K::plain(Qt::Key_Equal), K::plain(Qt::Key_Minus), K::plain(Qt::Key_Comma)}, u"0 or = or - or ,"_qs},
        // A key that works whatever Shift says shows without it; one that always needs Ctrl keeps it.
        {{K::plain(Qt::Key_A), K::shifted(Qt::Key_A), K::ctrl(Qt::Key_A), K::ctrlShift(Qt::Key_A)}, u"A"_qs},
        {{K::ctrl(Qt::Key_Down), K::ctrlShift(Qt::Key_Down)}, u"Ctrl+Down"_qs},
        {{K::ctrl(Qt::Key_B), K::ctrl(Qt::Key_B)}, u"Ctrl+B"_qs},
        // "=" beside the keypad "+" is the "+" key; "+" and "-" take their modifiers with a space.
        {{K::plain(Qt::Key_Equal), K::plain(Qt::Key_Plus)}, u"+"_qs},
        {{K::shifted(Qt::Key_Equal), K::shifted(Qt::Key_Plus)}, u"Shift +"_qs},
        {{K::ctrl(Qt::Key_Equal), K::ctrlShift(Qt::Key_Equal), K::ctrl(Qt::Key_Plus)}, u"Ctrl +"_qs},
        {{K::shifted(Qt::Key_Minus)}, u"Shift -"_qs},
        {{K::ctrl(Qt::Key_Minus)}, u"Ctrl -"_qs},
        {{K::ctrl(Qt::Key_Equal)}, u"Ctrl+="_qs},
    };
    // The rows have no names, so a mismatch is recognised by the two labels that the check prints.
    for (const Case &c : cases)
        EXPECT_EQ(keysLabelOf(c.keys), c.label);
}

} // namespace

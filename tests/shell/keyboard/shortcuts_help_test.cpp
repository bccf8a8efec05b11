/*
 * Checks the shortcuts help and the widgets that draw key names. The overlay tests run in the
 * shell fixture: they register rows for a screen, open the help by a key or a direct call, and
 * read the sections of the open dialog. The remaining tests build KeyCapsLabel, KeyCap and the
 * tooltip content on their own and look at their child widgets, text and sizes.
 */
#include "support/shell_fixture.h"

#include "shell/keyboard/key_cap.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/shortcut_tooltip.h"

#include "common/async/fire_and_forget.h"
#include "support/qt_printers.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace {

// The order matters: a title's place here is the index that sectionView and selectedSection work
// with.
QStringList sectionTitles(const ShortcutsHelpDialog *dialog)
{
    QStringList titles;
    for (const HelpSection &section : dialog->sections())
        titles << section.title;
    return titles;
}

// Reads the keys back from the KeyCapsLabel children. A gesture row is drawn as plain text, so it
// doesn't turn up in this list.
QStringList keysShownIn(QScrollArea *view)
{
    QStringList keys;
    for (const KeyCapsLabel *label : view->widget()->findChildren<KeyCapsLabel *>())
        keys << label->keysLabel();
    return keys;
}

// Makes a row for the help alone, without activators or an intent. An empty enabledWhen counts as
// enabled.
ShortcutEntry helpRow(QString keys, std::function<bool()> enabledWhen = {})
{
    ShortcutEntry e;
    e.keysLabel = keys;
    e.description = QStringLiteral("does ") + keys;
    e.enabledWhen = std::move(enabledWhen);
    return e;
}

using ShortcutsHelpOverlay = ShellFixture;

TEST_F(ShortcutsHelpOverlay, f1ListsTheScreensVisibleRowsThenTheUniversalOnes)
{
    ShortcutEntry hidden = helpRow(QStringLiteral("H"));
    hidden.hiddenInHelp = true;
    ShortcutEntry gesture = helpRow(QStringLiteral("Long press"));
    gesture.isGesture = true;
    int owner = 0;
    // Of these four rows, Ctrl+N alone may appear as key caps: H is marked hidden, the condition
    // of D returns false, and the long press is a gesture.
    registry.registerScreen(QStringLiteral("Songs"),
                            {helpRow(QStringLiteral("Ctrl+N")), hidden, helpRow(QStringLiteral("D"), [] { return false; }),
                             gesture},
                            &owner);
    pushScreen(QStringLiteral("Songs"));
    press(Qt::Key_F1);
    ShortcutsHelpDialog *dialog = openHelp();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(sectionTitles(dialog), QStringList({"This screen", "Everywhere", "Playback"}));
    EXPECT_EQ(keysShownIn(dialog->sectionView(0)), QStringList({"Ctrl+N"}));
    const QStringList gestureTexts = [&] {
        QStringList texts;
        for (const QLabel *label : dialog->sectionView(0)->widget()->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }();
    // A gesture has no keys to draw, so it appears as one text with a pointing finger, U+261D, in
    // front.
    EXPECT_TRUE(gestureTexts.contains(QStringLiteral("\u261D Long press")));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("screenPill"))->text(), QStringLiteral("Songs"));

    // The digit keys count sections from one, so 2 selects index 1.
    press(Qt::Key_2);
    ASSERT_NE(dialog->sectionView(1), nullptr);
    EXPECT_TRUE(keysShownIn(dialog->sectionView(1)).contains(QStringLiteral("Ctrl+F or /")));
    // Nine matches the number of universal rows that carry no group.
    EXPECT_EQ(keysShownIn(dialog->sectionView(1)).size(), 9);

    // F1 while the help is open closes it.
    press(Qt::Key_F1);
    EXPECT_EQ(openHelp(), nullptr);
    EXPECT_FALSE(help.isOpen());
    // Closing the help removes nothing else: the pushed Songs screen and the page below it remain.
    EXPECT_EQ(pages().size(), 2);
}

TEST_F(ShortcutsHelpOverlay, universalHelpAtTheRootHasTwoSectionsAndWrapsWithArrows)
{
    // No screen has been pushed, so there is no section for it and no pill with its name. The key
    // arrives as Key_Question, while the universal map is looked up with Shift and the slash key,
    // so this also covers the step that makes the two match.
    press(Qt::Key_Question, Qt::ShiftModifier);
    ShortcutsHelpDialog *dialog = openHelp();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(sectionTitles(dialog), QStringList({"Everywhere", "Playback"}));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("screenPill")), nullptr);
    const auto chips = dialog->findChildren<QPushButton *>();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[1]->toolTip(), QStringLiteral("Playback (2)"));
    press(Qt::Key_Right);
    EXPECT_EQ(dialog->selectedSection(), 1);
    // With two sections, Right from the last one wraps to 0, and Left from 0 wraps to 1.
    press(Qt::Key_Right);
    EXPECT_EQ(dialog->selectedSection(), 0);
    press(Qt::Key_Left);
    EXPECT_EQ(dialog->selectedSection(), 1);
    press(Qt::Key_3); // no third section
    EXPECT_EQ(dialog->selectedSection(), 1);
    press(Qt::Key_Escape);
    EXPECT_EQ(openHelp(), nullptr);
}

TEST_F(ShortcutsHelpOverlay, singleSectionWithoutUniversalRowsHasNoTabBar)
{
    int owner = 0;
    registry.registerScreen(QStringLiteral("Performance"), {helpRow(QStringLiteral("Space"))}, &owner);
    // The false leaves out the universal rows. The call isn't awaited here, so settle has to run
    // before the dialog can be looked up.
    fireAndForget(help.showShortcutsHelp(QStringLiteral("Performance"), false));
    settle();
    ShortcutsHelpDialog *dialog = openHelp();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(sectionTitles(dialog), QStringList({"This screen"}));
    // The section tabs are the dialog's push buttons, so finding none means there is no tab bar.
    // Right then has nowhere to go and must keep section 0.
    EXPECT_TRUE(dialog->findChildren<QPushButton *>().isEmpty());
    press(Qt::Key_Right);
    EXPECT_EQ(dialog->selectedSection(), 0);
}

TEST_F(ShortcutsHelpOverlay, downAndPageDownScrollTheSelectedSection)
{
    root.resize(700, 260); // short enough for the rows to scroll
    press(Qt::Key_F1);
    ShortcutsHelpDialog *dialog = openHelp();
    ASSERT_NE(dialog, nullptr);
    QScrollArea *view = dialog->sectionView(0);
    // The range of the scroll bar depends on the size of the content, so that is settled first. If
    // all rows did fit, the assert below would stop the test, as the scroll checks would then
    // prove nothing.
    view->widget()->adjustSize();
    settle();
    auto *bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    press(Qt::Key_Down);
    // An arrow key scrolls by 80 pixels, limited by the range: with a maximum of 50 the value
    // would be 50.
    EXPECT_EQ(bar->value(), std::min(80, bar->maximum()));
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->maximum());
    press(Qt::Key_Up);
    EXPECT_EQ(bar->value(), std::max(0, bar->maximum() - 80));
}

TEST(KeyCapsLabel, drawsOneCapPerKeyWithTheSeparatorsAsNotes)
{
    KeyCapsLabel label(QStringLiteral("Ctrl+F or /"), true);
    QStringList caps;
    for (const KeyCap *cap : label.findChildren<KeyCap *>())
        caps << cap->label();
    // Ctrl+F becomes two caps and its plus sign leaves no part of its own, while "or" becomes an
    // italic note.
    EXPECT_EQ(caps, QStringList({"Ctrl", "F", "/"}));
    // This finds one label only because KeyCap isn't a QLabel itself; otherwise the three caps
    // would be counted too.
    const auto notes = label.findChildren<QLabel *>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->text(), QStringLiteral("or"));
    EXPECT_TRUE(notes[0]->font().italic());

    // The flag chooses the larger cap. The minimum widths of 26 and 18 keep a cap with a narrow
    // letter from shrinking to the width of its text.
    const KeyCap large(QStringLiteral("F"), true);
    const KeyCap small(QStringLiteral("F"), false);
    EXPECT_GE(large.sizeHint().width(), 26);
    EXPECT_GE(small.sizeHint().width(), 18);
    EXPECT_GT(large.sizeHint().height(), small.sizeHint().height());
}

TEST(KeyCapsLabel, aWrappedLineNeverStartsWithASeparator)
{
    // The number is the count of separators in the text: four commas in the first, "or" three
    // times in the second. The plus in Ctrl+W isn't one of them.
    const std::vector<std::pair<QString, int>> cases{{QStringLiteral("Arrows, Home, End, PgUp, PgDn"), 4},
                                                     {QStringLiteral("Esc or F5 or Ctrl+W or Ctrl+Q"), 3}};
    for (const auto &[keys, separators] : cases) {
        KeyCapsLabel label(keys, true);
        // Three times the width of the first cap is too narrow for the whole text, and it follows
        // the font in use. The check on lineTops below makes sure that the text really wrapped.
        const int width = label.findChild<KeyCap *>()->sizeHint().width() * 3;
        label.resize(width, label.heightForWidth(width));
        // The label is never shown, so its layout is run by hand to give the parts their
        // positions.
        label.layout()->setGeometry(label.rect());
        QSet<int> lineTops;
        for (const QWidget *part : label.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            lineTops << part->y();
            // The notes are the separators. One at x 0 would have been wrapped away from the key
            // it follows.
            if (auto *note = qobject_cast<const QLabel *>(part)) {
                EXPECT_GT(note->x(), 0) << keys.toStdString() << ": a line starts with \"" << note->text().toStdString() << "\"";
            }
        }
        EXPECT_GT(lineTops.size(), 1) << keys.toStdString() << " wraps at " << width;
        EXPECT_EQ(label.findChildren<QLabel *>().size(), separators) << "every separator still shows";
    }
}

TEST(ShortcutTooltip, showsTheMessageAndTheKeysAsCaps)
{
    QPushButton button(QStringLiteral("Save"));
    ShortcutTooltip *tooltip = ShortcutTooltip::attach(&button, QStringLiteral("Save"), QStringLiteral("Ctrl+Enter"));
    // The test takes over the returned widget and deletes it, so no tooltip has to appear on the
    // screen.
    std::unique_ptr<QWidget> content(tooltip->buildContent());
    EXPECT_EQ(content->findChild<QLabel *>()->text(), QStringLiteral("Save"));
    ASSERT_NE(content->findChild<KeyCapsLabel *>(), nullptr);
    EXPECT_EQ(content->findChild<KeyCapsLabel *>()->keysLabel(), QStringLiteral("Ctrl+Enter"));

    // Without keys the tooltip content has no caps label at all, not an empty one.
    ShortcutTooltip *plain = ShortcutTooltip::attach(&button, QStringLiteral("Menu"));
    std::unique_ptr<QWidget> plainContent(plain->buildContent());
    EXPECT_EQ(plainContent->findChild<KeyCapsLabel *>(), nullptr);
}

} // namespace

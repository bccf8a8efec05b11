/*
 * Drives the undo bar that follows a library delete, and the yes or no dialog that precedes one,
 * inside a shell window whose clock is moved by hand. Each simulated delete takes a name out of a
 * plain string list and hands the bar a callback that puts it back, so the list shows whether an
 * undo ran. The bar's text and the pending undo are read as well, because the two must end
 * together.
 */
#include "screens/library/library_delete.h"
#include "shell/root/push_library_screen.h"

#include "support/qt_printers.h"
#include "support/shell_fixture.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

class LibraryDelete : public ShellFixture {
protected:
    // Deletes the name from the list as a library page does: soft delete, then the undo bar.
    void deleteItem(const QString &name)
    {
        items.removeAll(name);
        // The undo appends, so a restored name lands at the end and not in its old place. The
        // callback copies the name because it runs after this function has returned.
        showDeletedWithUndo(root.messages(), pendingUndo, name, [this, name] { items.append(name); });
    }

    bool dialogShows(const QString &text) const
    {
        const auto labels = root.findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel *l) { return l->isVisible() && l->text() == text; });
    }

    QStringList items{QStringLiteral("Intro"), QStringLiteral("Verse"), QStringLiteral("Outro")};
};

TEST_F(LibraryDelete, TheUndoBarOutlastsItsDurationAndCtrlZTakesTheDeleteBack)
{
    deleteItem(QStringLiteral("Intro"));
    // Five seconds plus the whole default duration pass, and the bar must still be there.
    clock.advance(std::chrono::seconds(5));
    clock.advance(ShellMessageBar::kDefaultDuration);
    EXPECT_EQ(root.messages().currentText(), "Deleted \"Intro\"");
    ASSERT_NE(root.messages().actionButton(), nullptr);
    EXPECT_EQ(root.messages().actionButton()->text(), "Undo (Ctrl+Z)");

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(items.contains(QStringLiteral("Intro")));
    EXPECT_EQ(root.messages().currentText(), "") << "the undo closes its bar";
    EXPECT_FALSE(pendingUndo.isArmed());

    // The bar's own button does the same.
    deleteItem(QStringLiteral("Verse"));
    root.messages().actionButton()->click();
    EXPECT_TRUE(items.contains(QStringLiteral("Verse")));
    EXPECT_EQ(root.messages().currentText(), "");
}

TEST_F(LibraryDelete, OnlyTheLatestDeleteWhileItsBarShowsCanBeUndone)
{
    deleteItem(QStringLiteral("Intro"));
    deleteItem(QStringLiteral("Verse"));
    EXPECT_EQ(root.messages().currentText(), "Deleted \"Verse\"");
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier);
    // Intro goes, then Verse, leaving Outro. The first Ctrl+Z appends Verse again; the second
    // finds nothing to undo, so Intro stays deleted.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Outro"), QStringLiteral("Verse")}));

    // Dismissed: the undo goes with the bar.
    deleteItem(QStringLiteral("Outro"));
    root.messages().dismissButton()->click();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(items.contains(QStringLiteral("Outro")));

    // Opening a page removes the bar, and its undo with it.
    deleteItem(QStringLiteral("Outro"));
    Task<> opened = pushLibraryScreen(PageContext{pages(), root.messages()}, [] { return page(QStringLiteral("Chart View")); });
    settle();
    EXPECT_EQ(pages().size(), 2);
    EXPECT_EQ(root.messages().currentText(), "");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(items.contains(QStringLiteral("Outro")));
    // The bar is already gone, so this Esc closes the pushed page and the count drops from 2 to 1.
    press(Qt::Key_Escape);
    ASSERT_EQ(pages().size(), 1);

    // Shown on a pushed page, whose Esc removes the bar before it closes the page.
    pushScreen(QStringLiteral("Recently Deleted"));
    deleteItem(QStringLiteral("Verse"));
    press(Qt::Key_Escape);
    EXPECT_EQ(pages().size(), 1);
    EXPECT_FALSE(pendingUndo.isArmed());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(items.contains(QStringLiteral("Verse")));
}

TEST_F(LibraryDelete, TheConfirmationAsksByNameAndOnlyEnterDeletes)
{
    // Empty means not answered yet, which differs from false, so it is reset before each further
    // dialog.
    std::optional<bool> answer;
    // The coroutine reaches the captured reference through the lambda object itself, so record has
    // to outlive the tasks started from it.
    const auto record = [&answer](Task<bool> task) -> Task<> { answer = co_await task; };
    auto first = record(confirmLibraryDelete(root.pages(), QStringLiteral("Amazing Grace"), QStringLiteral("Delete song?")));
    settle();
    EXPECT_TRUE(dialogShows(QStringLiteral("Delete song?")));
    EXPECT_TRUE(dialogShows(QStringLiteral("Delete \"Amazing Grace\"? You can undo this right after.")));
    press(Qt::Key_Return);
    EXPECT_EQ(answer, true);

    answer.reset();
    auto second = record(confirmLibraryDelete(root.pages(), QStringLiteral("Sunday set"), QStringLiteral("Delete setlist?")));
    settle();
    press(Qt::Key_Escape);
    EXPECT_EQ(answer, false);

    answer.reset();
    auto third = record(confirmLibraryDelete(root.pages(), QStringLiteral("Sunday set"), QStringLiteral("Delete setlist?")));
    settle();
    clickBarrier();
    EXPECT_EQ(answer, false) << "dismissed is no";
}

} // namespace

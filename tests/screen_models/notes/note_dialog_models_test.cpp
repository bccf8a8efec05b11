/*
 * Covers the logic behind the note and annotation dialogs without showing any of them. Typed text
 * is cleaned and turned into a result for the caller, or refused; titles, hints and labels follow
 * from the mode and the visibility. The last tests measure note cards, whose width and height
 * depend on the text, the header, the text styles and the room allowed.
 */
#include "screen_models/notes/annotate_model.h"
#include "screen_models/notes/note_card_layout.h"
#include "screen_models/notes/note_editor_model.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveNoteText, TrimsAndKeepsTo2000Units)
{
    // Blank text is not an error: the dialog closes, but there is nothing to save.
    EXPECT_FALSE(saveNoteText(QStringLiteral(" \n \t "), NoteVisibility::Band).result);
    EXPECT_TRUE(saveNoteText(QStringLiteral(" \n \t "), NoteVisibility::Band).closes);
    const NoteSaveOutcome kept = saveNoteText(QStringLiteral("  capo 3\n"), NoteVisibility::Band);
    EXPECT_EQ(kept.result, (NoteEditorResult{NoteEditorAction::save, QStringLiteral("capo 3"), NoteVisibility::Band}));
    // Exactly 2,000 units are still accepted.
    EXPECT_TRUE(saveNoteText(QString(2000, u'a'), NoteVisibility::Private).result);
    // "😀" takes two UTF-16 units: 1,001 of them are 2,002 units.
    const NoteSaveOutcome tooLong = saveNoteText(QStringLiteral("😀").repeated(1001), NoteVisibility::Private);
    // The dialog stays open with the error, so the text can be shortened.
    EXPECT_FALSE(tooLong.closes);
    EXPECT_EQ(tooLong.error, QStringLiteral("Note is too long. Limit is 2000 characters."));
}

TEST(NoteEditorTexts, FollowTheVisibility)
{
    EXPECT_EQ(noteEditorTitle(QStringLiteral("My note"), QStringLiteral("Band note"), NoteVisibility::Band), QStringLiteral("Band note"));
    EXPECT_EQ(noteEditorTitle(QStringLiteral("My note"), QStringLiteral("Band note"), NoteVisibility::Private), QStringLiteral("My note"));
    // Without a band title the first one serves both visibilities.
    EXPECT_EQ(noteEditorTitle(QStringLiteral("Song note"), std::nullopt, NoteVisibility::Band), QStringLiteral("Song note"));
    EXPECT_EQ(noteEditorHint(NoteVisibility::Band), QStringLiteral("Whole band sees this"));
    EXPECT_EQ(noteEditorHint(NoteVisibility::Private), QStringLiteral("Just for you"));
    // The tooltip names what a press will do, so it is the opposite of the current state.
    EXPECT_EQ(noteVisibilityToggleTooltip(NoteVisibility::Band), QStringLiteral("Make private"));
    EXPECT_EQ(noteVisibilityToggleTooltip(NoteVisibility::Private), QStringLiteral("Share with band"));
}

TEST(SanitizeAnnotation, MakesOneTrimmedLine)
{
    // A run of line breaks of either kind becomes one space, so "\r\n\n" does not leave three.
    // Spaces typed inside a line are kept as they are.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Slowly"), QStringLiteral("Slowly")},
        {QStringLiteral("  Slowly  "), QStringLiteral("Slowly")},
        {QStringLiteral("Slowly\r\n\nthen build"), QStringLiteral("Slowly then build")},
        {QStringLiteral("a\rb\nc"), QStringLiteral("a b c")},
        {QStringLiteral("\n\n"), QString()},
        {QStringLiteral("two  spaces stay"), QStringLiteral("two  spaces stay")},
    };
    for (const auto &[text, clean] : cases)
        EXPECT_EQ(sanitizeAnnotation(text), clean) << text.toStdString();
}

TEST(AnnotateTexts, NameTitlesCountsAndPills)
{
    EXPECT_EQ(coveredLinesText(0), QStringLiteral("0 lines"));
    EXPECT_EQ(coveredLinesText(1), QStringLiteral("1 line"));
    EXPECT_EQ(coveredLinesText(2), QStringLiteral("2 lines"));
    // Each mode looks at its own flag: the first for comments, the second for sections. The same
    // true and false therefore mean "Edit" for one and "Add" for the other.
    EXPECT_EQ(annotateTitle(AnnotateMode::comment, true, false), QStringLiteral("Edit comment"));
    EXPECT_EQ(annotateTitle(AnnotateMode::comment, false, true), QStringLiteral("Add comment"));
    EXPECT_EQ(annotateTitle(AnnotateMode::section, false, true), QStringLiteral("Edit section"));
    EXPECT_EQ(annotateTitle(AnnotateMode::section, true, false), QStringLiteral("Add section"));
    EXPECT_EQ(commentStyleLabel(CommentStyle::box), QStringLiteral("Box"));
    EXPECT_EQ(sectionKindLabel(SectionKind::chorus), QStringLiteral("Chorus"));
}

TEST(SaveAnnotation, RefusesAnEmptyCommentAndCleansTheLabel)
{
    // Line breaks and spaces alone clean down to nothing, and an empty comment gives no result at
    // all.
    EXPECT_EQ(saveAnnotation(AnnotateMode::comment, CommentStyle::box, QStringLiteral(" \r\n "), SectionKind::verse, {}, 1), std::nullopt);
    // The chorus, the label "x" and the 3 belong to section mode. A comment drops them and returns
    // the defaults: verse, no label and 0.
    EXPECT_EQ(saveAnnotation(AnnotateMode::comment, CommentStyle::box, QStringLiteral("Slowly\n\nthen build "), SectionKind::chorus,
                             QStringLiteral("x"), 3),
              (AnnotateResult{CommentStyle::box, QStringLiteral("Slowly then build"), false, AnnotateMode::comment, SectionKind::verse,
                              std::nullopt, 0}));
    // An empty label is a valid choice for a section, unlike an empty comment. It comes back as no
    // label, not as an empty string.
    const std::pair<QString, std::optional<QString>> labels[] = {
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("  Verse 2 "), QStringLiteral("Verse 2")},
        {QStringLiteral("Outro\nfade"), QStringLiteral("Outro fade")},
    };
    for (const auto &[typed, label] : labels) {
        // The reverse of the comment case: the italic style and the text are passed in but must
        // not reach the result.
        EXPECT_EQ(saveAnnotation(AnnotateMode::section, CommentStyle::italic, QStringLiteral("ignored"), SectionKind::bridge, typed, 0),
                  (AnnotateResult{CommentStyle::plain, QString(), false, AnnotateMode::section, SectionKind::bridge, label, 0}))
            << typed.toStdString();
    }
}

TEST(SaveAnnotation, DeleteKeepsTheTextAsTypedAndRemoveDropsTheLabel)
{
    // Deleting skips the cleaning that saving does, so the spaces and the line break survive.
    EXPECT_EQ(deletedComment(CommentStyle::italic, QStringLiteral(" Half\ntime ")),
              (AnnotateResult{CommentStyle::italic, QStringLiteral(" Half\ntime "), true, AnnotateMode::comment, SectionKind::verse,
                              std::nullopt, 0}));
    // The kind is kept, so the result still says which sort of section was removed.
    EXPECT_EQ(removedSection(SectionKind::tab, 0),
              (AnnotateResult{CommentStyle::plain, QString(), true, AnnotateMode::section, SectionKind::tab, std::nullopt, 0}));
}

TEST(NoteCardLayout, IsAsWideAsItsTextWithin160To220AndItsAllowance)
{
    const NoteTextStyles styles = NoteTextStyles::forLabelSize(12);
    // With no allowance a short text gets the minimum of 160, and the long one below stops at 220
    // and wraps.
    EXPECT_EQ(NoteCardLayout::measure(QStringLiteral("capo 3"), false, std::nullopt, styles, std::nullopt).width, 160);
    const QString longText = QStringLiteral("watch the bass player for the break after the second chorus, then count four");
    const NoteCardLayout wide = NoteCardLayout::measure(longText, false, std::nullopt, styles, std::nullopt);
    EXPECT_EQ(wide.width, 220);
    EXPECT_GT(wide.bodyLines.size(), 1u);
    // An allowance under the minimum wins over it, so the card can be narrower than 160.
    EXPECT_EQ(NoteCardLayout::measure(QStringLiteral("capo 3"), false, std::nullopt, styles, 130).width, 130)
        << "a smaller allowance makes it exactly that wide";
    EXPECT_EQ(NoteCardLayout::measure(longText, false, std::nullopt, styles, 190).width, 190);

    const NoteCardLayout band = NoteCardLayout::measure(QStringLiteral("x"), true, QStringLiteral("Sam"), styles, std::nullopt);
    // From the top: 6 of padding, the header and a gap of 2. The single body line adds 15, and 6
    // more close the card.
    EXPECT_DOUBLE_EQ(band.bodyTop, 6 + estimateNoteHeaderHeight(styles) + 2);
    EXPECT_DOUBLE_EQ(band.height, band.bodyTop + 15 + 6);
}

TEST(NoteCardLayout, ScrollsABodyTallerThanTheCap)
{
    const NoteTextStyles styles = NoteTextStyles::forLabelSize(20); // lines 25 apart, cap 100
    // Four lines of 25 fill the cap of 100 exactly, which does not count as overflowing.
    const NoteCardLayout four = NoteCardLayout::measure(QStringLiteral("1\n2\n3\n4"), false, std::nullopt, styles, std::nullopt);
    EXPECT_FALSE(four.overflows);
    EXPECT_EQ(four.bodyViewportHeight, 100);
    // Six lines need 150; the viewport stays at 100 while the content height keeps the full amount
    // to scroll through.
    const NoteCardLayout six = NoteCardLayout::measure(QStringLiteral("1\n2\n3\n4\n5\n6"), false, std::nullopt, styles, std::nullopt);
    EXPECT_TRUE(six.overflows);
    EXPECT_EQ(six.bodyViewportHeight, 100);
    EXPECT_EQ(six.bodyContentHeight, 150);
}

} // namespace

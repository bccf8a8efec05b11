/*
 * Checks how author names are found for notes written by other band members. The cache says which
 * member ids still lack a name, a roster is stored against that set, and labels are then read from
 * the cache. Ids the roster does not contain stay missing, so they can be asked for again.
 */
#include "screen_models/notes/note_author_names.h"

#include "note_fixtures.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

BandMemberInfo rosterMember(const QString &uid, const QString &name)
{
    return BandMemberInfo({.uid = uid, .displayName = name, .role = QStringLiteral("member"), .joinedAt = std::nullopt,
                           .lastSyncedAt = std::nullopt, .previousUids = {}});
}

// Ownership is passed in and not derived from the member id.
ResolvedNote resolvedBy(const QString &member, bool own, NoteVisibility visibility)
{
    Note::Fields fields;
    fields.id = member + QStringLiteral("-note");
    fields.memberId = member;
    fields.visibility = visibility;
    return ResolvedNote{Note(fields), own, std::nullopt, false};
}

} // namespace

TEST(NoteAuthorNames, OnlyOtherMembersBandNotesWantANameAndTheLabelIsItsFirstWord)
{
    // The order matters, as the labels below are read by index 2 to 4.
    const std::vector<ResolvedNote> notes = {
        resolvedBy(QStringLiteral("me"), true, NoteVisibility::Band),
        resolvedBy(QStringLiteral("priv"), false, NoteVisibility::Private),
        resolvedBy(QStringLiteral("lead"), false, NoteVisibility::Band),
        resolvedBy(QStringLiteral("blank"), false, NoteVisibility::Band),
        resolvedBy(QStringLiteral("gone"), false, NoteVisibility::Band),
    };
    NoteAuthorNames names;
    EXPECT_EQ(names.missing(notes), (QSet<QString>{"lead", "blank", "gone"}));

    EXPECT_FALSE(names.store({rosterMember("other", "Other")}, names.missing(notes))) << "a roster naming none of them";
    EXPECT_FALSE(names.labelOf(notes[2]));

    // Storing returns true once the roster holds at least one wanted id.
    ASSERT_TRUE(names.store({rosterMember("lead", "  Lead   Vocals "), rosterMember("blank", " "), rosterMember("me", "Me")},
                            names.missing(notes)));
    // A blank name counts as found: "blank" is no longer missing although it has no label.
    EXPECT_EQ(names.missing(notes), (QSet<QString>{"gone"}));
    EXPECT_EQ(names.labelOf(notes[2]), u"Lead"_qs);
    EXPECT_EQ(names.labelOf(notes[3]), std::nullopt) << "a blank name";
    EXPECT_EQ(names.labelOf(notes[4]), std::nullopt) << "not in the roster";
}

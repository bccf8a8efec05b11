#include "remote/member_document.h"

#include "records/decode_error.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(MemberDocument, ReadsFieldsWithTheirDefaults)
{
    const BandMemberInfo bare = memberInfoFromDoc("u1", FieldMap{{"role", FieldValue()}}, std::nullopt, std::nullopt);
    EXPECT_EQ(bare.displayName(), "(no name)");
    EXPECT_EQ(bare.role(), "member");
    EXPECT_TRUE(bare.previousUids().isEmpty());

    const BandMemberInfo full = memberInfoFromDoc(
        "u2", FieldMap{{"displayName", "Kim"}, {"role", "leader"}, {"previousUids", FieldList{"old1", 7, "old2"}}}, std::nullopt, std::nullopt);
    EXPECT_EQ(full.displayName(), "Kim");
    EXPECT_TRUE(full.isLeader());
    EXPECT_EQ(full.previousUids(), (QStringList{"old1", "old2"}));

    const FieldMap wrong[] = {{{"displayName", 3}}, {{"role", true}}, {{"previousUids", "u0"}}};
    for (const FieldMap &fields : wrong)
        EXPECT_THROW(memberInfoFromDoc("u3", fields, std::nullopt, std::nullopt), DecodeError);
    EXPECT_THROW(memberTimeField(FieldMap{{"joinedAt", 1'700'000'000'000.0}}, "joinedAt"), DecodeError);
    EXPECT_EQ(memberTimeField(FieldMap{{"joinedAt", FieldValue(FieldTimestamp{1500})}}, "joinedAt"),
              QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC));
    EXPECT_FALSE(memberTimeField(FieldMap{{"joinedAt", FieldValue()}}, "joinedAt"));
}

TEST(MemberDocument, MembersWithoutAJoinTimeSortAsOfTheYear2000)
{
    const auto member = [](const char *uid, std::optional<QDateTime> joined) {
        return memberInfoFromDoc(uid, {}, std::move(joined), std::nullopt);
    };
    std::vector<BandMemberInfo> members{member("late", QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC)), member("unknown", std::nullopt),
                                        member("early", QDateTime(QDate(1999, 6, 1), QTime(0, 0), Qt::UTC))};
    sortMembersByJoinedAt(members);
    QStringList order;
    for (const BandMemberInfo &info : members)
        order << info.uid();
    EXPECT_EQ(order, (QStringList{"early", "unknown", "late"}));
}

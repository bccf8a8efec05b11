/*
 * Covers the order of bands in the hub, the choice of the band to show, and what the user may do
 * with it. Ordering and choosing work on the same list but are tested apart, each with an input
 * that makes its own rule visible. The rights are plain flags from which the permissions are
 * derived.
 */
#include "screen_models/band/band_hub_selection.h"

#include <gtest/gtest.h>

namespace {

Band hubBand(const QString &id, const QString &name, const QString &code = QStringLiteral("LOCAL1"))
{
    return Band(Band::Fields{.id = id, .name = name, .bandCode = code});
}

// Comparing ids keeps apart bands whose names differ only in case.
QStringList idsOf(const std::vector<Band> &bands)
{
    QStringList ids;
    for (const Band &band : bands)
        ids << band.id();
    return ids;
}

} // namespace

TEST(BandHubSelection, OrdersByLowerCaseNameWithTheActiveBandFirst)
{
    // Deliberately unsorted, with "Beta" before "BETA" to show that the sort is stable.
    const std::vector<Band> stream{hubBand("z", "zebra"), hubBand("b1", "Beta"), hubBand("a", "alpha"), hubBand("b2", "BETA"),
                                   hubBand("u", "Ümlaut")};
    struct Case {
        const char *name;
        std::optional<QString> active;
        QStringList ids;
    };
    const Case cases[] = {
        // Equal lower-case names keep the stream's order; code-unit order puts "ü" after "z".
        {"no active band", std::nullopt, {"a", "b1", "b2", "z", "u"}},
        {"active band not listed", QStringLiteral("gone"), {"a", "b1", "b2", "z", "u"}},
        {"active band already first", QStringLiteral("a"), {"a", "b1", "b2", "z", "u"}},
        {"active band pinned", QStringLiteral("b2"), {"b2", "a", "b1", "z", "u"}},
    };
    // Pinning moves one band and leaves the rest in sorted order: with b2 active, b2 goes to the
    // front and a, b1, z, u follow. An active id that is not in the list changes nothing.
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(orderBandsForHub(stream, c.active)), c.ids) << c.name;
    EXPECT_TRUE(orderBandsForHub({}, QStringLiteral("a")).empty());
}

TEST(BandHubSelection, FallsBackFromTheSelectedToTheActiveToTheFirstBand)
{
    const std::vector<Band> bands{hubBand("a", "A"), hubBand("b", "B"), hubBand("c", "C")};
    struct Case {
        std::optional<QString> selected;
        std::optional<QString> active;
        QString shown;
    };
    // An id that no longer matches a band is treated like no id: "deleted" falls through to the
    // active band, and with "gone" as the active one to the first in the list.
    const Case cases[] = {
        {QStringLiteral("c"), QStringLiteral("b"), "c"},
        {QStringLiteral("deleted"), QStringLiteral("b"), "b"},
        {QStringLiteral("deleted"), QStringLiteral("gone"), "a"},
        {std::nullopt, std::nullopt, "a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(selectedHubBand(bands, c.selected, c.active)->id(), c.shown) << c.selected.value_or("-").toStdString();
    // An empty list is the case without a result, even though both ids are given.
    EXPECT_FALSE(selectedHubBand({}, QStringLiteral("a"), QStringLiteral("a")).has_value());
}

TEST(BandHubSelection, RightsOfTheSelectedBand)
{
    struct Case {
        const char *name;
        BandRights rights;
        bool rename, share, rotate, leaves;
    };
    // Renaming is allowed for a local-only band whatever its other flags say, which is why the
    // unsynced member band can be renamed although its membership is lost. Whether the user leaves
    // or deletes depends on the member flag of a cloud band, not on lost access.
    const Case cases[] = {
        {"local band", {.cloud = false, .localOnly = true}, true, false, false, false},
        {"manager of a cloud band", {.cloud = true}, true, true, true, false},
        {"member of a cloud band", {.cloud = true, .memberDevice = true}, false, true, false, true},
        {"access lost", {.cloud = true, .membershipLost = true}, false, false, false, false},
        {"unsynced member band", {.cloud = true, .localOnly = true, .memberDevice = true, .membershipLost = true}, true, false, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.rights.canRename(), c.rename) << c.name;
        EXPECT_EQ(c.rights.canShareCode(), c.share) << c.name;
        EXPECT_EQ(c.rights.canRotateCode(), c.rotate) << c.name;
        EXPECT_EQ(c.rights.leaves(), c.leaves) << c.name;
    }
}

/*
 * Checks the generic sort orders and the cycler that steps through them, using a small struct in
 * place of a real song. Each order carries a label plus either a key function or a comparator, and
 * the tests sort a vector in place and compare the titles. A last test covers the song sequence,
 * whose change of index yields a new value and leaves the source as it was.
 */
#include "screen_models/library/library_song_sequence.h"
#include "screen_models/library/library_sort.h"

#include "support/qt_printers.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct Titled {
    QString title;
    int year = 0;
};

std::vector<QString> titlesOf(const std::vector<Titled> &items)
{
    std::vector<QString> titles;
    for (const Titled &item : items)
        titles.push_back(item.title);
    return titles;
}

LibrarySort<Titled> byTitle()
{
    // The empty third member is the comparator, so the order has to come from the title key alone.
    return {QStringLiteral("Title"), [](const Titled &t) { return t.title; }, {}};
}

} // namespace

TEST(LibrarySort, KeyOrderIsLowerCasedCodeUnitsWhateverTheLocale)
{
    // The default locale is global to the process. A locale-aware comparison would put "Éclair"
    // near the letter e, before "Zebra", so this setting makes any use of the locale show up as a
    // failed case.
    QLocale::setDefault(QLocale(QLocale::Swedish));
    struct Case {
        std::vector<QString> titles;
        std::vector<QString> sorted;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair
    const QString fullWidthA = QString(QChar(0xFF21));
    const Case cases[] = {
        // Case is ignored, accents are not folded: "é" (U+00E9) sorts after "z".
        {{QStringLiteral("Zebra"), QStringLiteral("apple"), QStringLiteral("Éclair"), QStringLiteral("Banana")}, {QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("Zebra"), QStringLiteral("Éclair")}},
        // Code units, not code points: the surrogate pair (D83D ...) comes before U+FF21.
        {{fullWidthA, emoji, QStringLiteral("~")}, {QStringLiteral("~"), emoji, fullWidthA}},
        // A prefix comes first; digits before letters.
        {{QStringLiteral("Intro 2"), QStringLiteral("intro"), QStringLiteral("10 Years")}, {QStringLiteral("10 Years"), QStringLiteral("intro"), QStringLiteral("Intro 2")}},
    };
    for (const Case &c : cases) {
        std::vector<Titled> items;
        for (const QString &t : c.titles)
            items.push_back({t});
        byTitle().sortInPlace(items);
        EXPECT_EQ(titlesOf(items), c.sorted) << qPrintable(c.titles.front());
    }
    // Reached even after a mismatch, because EXPECT_EQ carries on, so later tests run under the C
    // locale and not the Swedish one.
    QLocale::setDefault(QLocale::c());
}

TEST(LibrarySort, ComparatorOrdersWithoutAKeyAndTheCyclerWrapsItsTooltip)
{
    // The reverse of byTitle(): the key is empty and the comparator decides, newest year first, so
    // 1999, 2024, 2010 becomes 2024, 2010, 1999.
    LibrarySort<Titled> recent{QStringLiteral("Recent"), {}, [](const Titled &a, const Titled &b) { return a.year > b.year; }};
    std::vector<Titled> items{{QStringLiteral("a"), 1999}, {QStringLiteral("b"), 2024}, {QStringLiteral("c"), 2010}};
    recent.sortInPlace(items);
    EXPECT_EQ(titlesOf(items), (std::vector<QString>{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));

    SortCycler<Titled> cycler({byTitle(), recent});
    EXPECT_EQ(cycler.current().label, QStringLiteral("Title"));
    EXPECT_EQ(cycler.nextTooltip(), QStringLiteral("Sort by Recent"));
    EXPECT_EQ(cycler.cycle(), 1);
    EXPECT_EQ(cycler.nextTooltip(), QStringLiteral("Sort by Title"));
    EXPECT_EQ(cycler.cycle(), 0);

    // With a single order the step wraps straight from 0 back to 0.
    SortCycler<Titled> single({byTitle()});
    EXPECT_EQ(single.cycle(), 0);
}

TEST(LibrarySongSequence, AtIndexKeepsTheSongsAndTheOriginal)
{
    const LibrarySongSequence sequence{{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")}, 0};
    const LibrarySongSequence moved = sequence.atIndex(2);
    EXPECT_EQ(moved.songIds, sequence.songIds);
    EXPECT_EQ(moved.index, 2);
    EXPECT_EQ(sequence.index, 0);
}

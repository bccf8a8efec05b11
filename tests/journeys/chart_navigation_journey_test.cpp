#include "journeys/journey.h"
#include "shell/theme/app_theme.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <optional>

namespace {

class ChartNavigationJourney : public Journey {
protected:
    // The song the chart view shows, by its title, and where it stands in its list.
    ::testing::AssertionResult showsSong(const QString &title, const QString &position)
    {
        if (app.waitFor([&] { return textOf(QStringLiteral("chartTitleText")) == title && textOf(QStringLiteral("positionLabel")) == position; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the chart view shows " << textOf(QStringLiteral("chartTitleText")).toStdString() << " at "
                                             << textOf(QStringLiteral("positionLabel")).toStdString();
    }
};

} // namespace

// A musician opens a song from the Songs tab, steps to the next song and back with the arrows,
// and Esc takes her back to the Songs tab.
TEST_F(ChartNavigationJourney, FromTheSongsTabTheArrowsStepThroughTheLibraryAndEscGoesBack)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    EXPECT_TRUE(showsSong(QStringLiteral("ChordPro 1 · Chords & Lyrics"), QStringLiteral("1 / 14")));
    app.press(Qt::Key_Right);
    EXPECT_TRUE(showsSong(QStringLiteral("ChordPro 2 · Sections"), QStringLiteral("2 / 14")));
    app.press(Qt::Key_Right);
    app.press(Qt::Key_Left);
    EXPECT_TRUE(showsSong(QStringLiteral("ChordPro 2 · Sections"), QStringLiteral("2 / 14")));

    app.press(Qt::Key_Escape);
    EXPECT_TRUE(reaches(QStringLiteral("home")));
    EXPECT_TRUE(shows(QStringLiteral("songsGrid")));
}

// She opens the tour's first set, a song of it, steps through the set, and Esc takes her back to
// the set and then to the Setlists tab.
TEST_F(ChartNavigationJourney, FromASetTheArrowsStepThroughTheSetAndEscGoesBackToIt)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(shows(QStringLiteral("setlistGrid")));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    const QString first = textOf(QStringLiteral("chartTitleText"));
    const QString position = textOf(QStringLiteral("positionLabel"));
    EXPECT_TRUE(position.startsWith(QStringLiteral("1 / "))) << position.toStdString();
    app.press(Qt::Key_Right);
    EXPECT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("positionLabel")).startsWith(QStringLiteral("2 / ")); }));
    app.press(Qt::Key_Left);
    EXPECT_TRUE(showsSong(first, position));

    app.press(Qt::Key_Escape);
    EXPECT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
    app.press(Qt::Key_Escape);
    EXPECT_TRUE(reaches(QStringLiteral("home")));
    EXPECT_TRUE(shows(QStringLiteral("setlistGrid")));
}

// She picks another theme in the settings of a song's chart (F9), then opens the song in the
// editor (E): its chart field colours the chords as the theme she picked does.
TEST_F(ChartNavigationJourney, TheEditorOpenedFromTheChartShowsTheThemePickedThere)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    const AppThemeChoice picked = kAllThemeChoices[1];
    ASSERT_NE(buildAppTheme(picked).accents.chord, buildAppTheme(kAllThemeChoices[0]).accents.chord);
    app.press(Qt::Key_F9);
    ASSERT_TRUE(shows(QStringLiteral("settingsDialog")));
    app.press(Qt::Key_2);
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));

    app.press(Qt::Key_E);
    ASSERT_TRUE(reaches(QStringLiteral("songEditScreen")));
    auto *field = app.shown<QTextEdit>(QStringLiteral("chartField"));
    ASSERT_NE(field, nullptr);
    // The colour of the first chord over a lyric as the field's highlighting draws it.
    const auto chordColour = [&]() -> std::optional<QColor> {
        for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
            for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
                const QString run = block.text().mid(range.start, range.length);
                if (run.startsWith(u'[') && block.text().trimmed() != run.trimmed())
                    return range.format.foreground().color();
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(app.waitFor([&] { return chordColour().has_value(); }));
    EXPECT_EQ(chordColour(), buildAppTheme(picked).accents.chord);
}

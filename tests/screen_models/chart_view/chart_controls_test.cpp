/*
 * Checks which pills, steppers, sequence controls and save state chartControls derives from one
 * song and the page around it. Each test builds a ChartViewModel, changes it if needed, turns it
 * into page facts with factsFor, and passes both on with a tempo, an optional sequence, a width
 * and a key table. The facts are a snapshot, so they have to be taken after the model's last
 * change.
 */
#include "screen_models/chart_view/chart_controls.h"

#include "screen_models/chart_view/chart_view_model.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The default chart has chords and declares no capo or key, so a test that passes only a key
// starts at capo 0 with no steps.
Song song(std::optional<QString> key, QString chart = QStringLiteral("[G]Hello [C]world\n"), QStringList tags = {},
          std::optional<qint64> durationSeconds = std::nullopt)
{
    return Song(
        {.id = QStringLiteral("s1"),
         .bandId = QStringLiteral("band"),
         .details = {.title = QStringLiteral("Song"), .songKey = std::move(key), .tags = std::move(tags), .chordproBody = std::move(chart)},
         .durationSeconds = durationSeconds,
         .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
         .updatedBy = QStringLiteral("u")});
}

// Copies the dirty flag and the chord check as they are at this moment. A transpose or capo change
// made after this call would not reach the facts.
ChartPageFacts factsFor(const ChartViewModel &model, bool inSet = false)
{
    ChartPageFacts facts;
    facts.inSet = inSet;
    facts.hasChords = model.displayedChart().hasChords();
    facts.transposeCapoDirty = model.transposeCapoDirty();
    return facts;
}

// Joins name and label so that one list comparison checks the pills' order, their number and their
// wording together.
QStringList pillTexts(const ChartControls &controls)
{
    QStringList texts;
    for (const ChartControlPill &pill : controls.pills)
        texts << pill.name + QStringLiteral(":") + pill.label;
    return texts;
}

// The last field comes back as upcomingBreak in the sequence controls.
const ChartSequenceFacts kSecondOfThree{QStringLiteral("2 / 3"), true, true, QStringLiteral("Break")};

} // namespace

TEST(ChartControls, PillsShowKeyTempoCapoDurationAndTags)
{
    // 245 seconds is 4 * 60 + 5, so the duration pill reads 4:05. Each tag gets a pill of its own,
    // in the order given here.
    ChartViewModel model(song(QStringLiteral("G"), QStringLiteral("[G]Hello\n"), {QStringLiteral("ballad"), QStringLiteral("acoustic")}, 245));
    model.changeCapo(+2);
    const ChartControls controls = chartControls(model, factsFor(model), 96, std::nullopt, 1000, {});
    EXPECT_EQ(pillTexts(controls), QStringList({"keyPill:Key G", "tempoPill:96 bpm", "capoPill:Capo 2", "durationPill:4:05", "tagPill:ballad",
                                                "tagPill:acoustic"}));
    // The tests address pills by position: 0 is the key, 1 the tempo and 2 the capo. A new pill
    // placed before these would shift the indexes.
    EXPECT_EQ(controls.pills[0].action, ChartAction::openKeyDialog);
    EXPECT_EQ(controls.pills[1].action, ChartAction::openTempoDialog);
    EXPECT_FALSE(controls.pills[2].action) << "the capo pill only reads";
    EXPECT_TRUE(controls.pills[0].warning.isEmpty());
    EXPECT_TRUE(controls.pills[1].warning.isEmpty());
}

// The two key warnings differ when absent: the pill has an empty string, the stepper has no value.
// The stepper text also depends on inSet, because outside a set a transpose can still be saved
// into the chart, while a set would not remember it without a key.
TEST(ChartControls, AMissingKeyWarnsOnlyOnAChartWithChordsAndAMissingTempoAlways)
{
    struct Case {
        QString chart;
        bool inSet;
        QString keyPillWarning;
        std::optional<QString> stepperWarning;
    };
    const Case cases[] = {
        {QStringLiteral("[G]Hello\n"), false, QStringLiteral("No key set - tap to set the key"),
         QStringLiteral("No key set on this song - Transpose still saves into the chart, but no Key will be recorded. Tap to set the key.")},
        {QStringLiteral("[G]Hello\n"), true, QStringLiteral("No key set - tap to set the key"),
         QStringLiteral("No key set on this song - this set's transpose won't be remembered. Tap to set the key.")},
        {QStringLiteral("Only words\n"), false, QString(), std::nullopt},
    };
    for (const Case &row : cases) {
        // std::nullopt as the key, with charts that hold no key directive, leaves the model
        // without any key to show, so the pill falls back to the bare label.
        const ChartViewModel model(song(std::nullopt, row.chart));
        const ChartControls controls = chartControls(model, factsFor(model, row.inSet), std::nullopt, std::nullopt, 1000, {});
        EXPECT_EQ(controls.pills[0].label, "Key") << row.chart.toStdString();
        EXPECT_EQ(controls.pills[0].warning, row.keyPillWarning) << row.chart.toStdString();
        // Steppers are present even for the chart with only words; what goes away there is the
        // warning. The assertion stops the test before the next line reads through an absent
        // value.
        ASSERT_TRUE(controls.steppers);
        EXPECT_EQ(controls.steppers->keyWarning, row.stepperWarning) << row.chart.toStdString();
        EXPECT_EQ(controls.pills[1].label, "Tempo");
        EXPECT_EQ(controls.pills[1].warning, "No tempo set - tap to open the tempo trainer");
    }
}

TEST(ChartControls, SteppersSequenceAndSaveFollowWidthPdfAndSet)
{
    ChartViewModel model(song(QStringLiteral("G")));
    // Makes the model dirty by two steps, which the save checks below rely on. The capo stays at
    // 0.
    model.transpose(+2);
    // 480 is the smallest width that still has steppers and step buttons; 479 below loses both but
    // keeps the sequence itself.
    const ChartControls wide = chartControls(model, factsFor(model), 96, kSecondOfThree, 480, {});
    ASSERT_TRUE(wide.steppers);
    EXPECT_EQ(wide.steppers->transposeText, "+2");
    EXPECT_EQ(wide.steppers->capoText, "0");
    ASSERT_TRUE(wide.sequence);
    EXPECT_TRUE(wide.sequence->stepButtons);
    EXPECT_EQ(wide.sequence->upcomingBreak, "Break");
    EXPECT_EQ(wide.saveDirty, true);

    const ChartControls narrow = chartControls(model, factsFor(model), 96, kSecondOfThree, 479, {});
    EXPECT_FALSE(narrow.steppers);
    ASSERT_TRUE(narrow.sequence);
    EXPECT_FALSE(narrow.sequence->stepButtons) << "the step buttons move to the pinned controls";

    ChartPageFacts pdf = factsFor(model);
    // PDF mode removes the steppers although 1000 is wide enough for them.
    pdf.pdfMode = true;
    EXPECT_FALSE(chartControls(model, pdf, 96, std::nullopt, 1000, {}).steppers);
    // The facts still say dirty here, since the model is two steps up, so it is inSet alone that
    // turns the save state off.
    EXPECT_FALSE(chartControls(model, factsFor(model, true), 96, std::nullopt, 1000, {}).saveDirty) << "a set keeps its own key";
}

// The key and tempo pills name the keys their actions have in the page's key table.
TEST(ChartControls, TheKeyAndTempoPillsNameTheirActionsKeys)
{
    const ChartViewModel model(song(QStringLiteral("G")));
    // Only two actions have keys in this table, and each has a different text, so swapped pills
    // would fail the test.
    const ChartActionKeys keys{{{ChartAction::openKeyDialog, QStringLiteral("Ctrl+K")}, {ChartAction::openTempoDialog, QStringLiteral("Ctrl+T")}}};
    const ChartControls controls = chartControls(model, factsFor(model), 96, std::nullopt, 1000, keys);
    EXPECT_EQ(controls.pills[0].keys, QStringLiteral("Ctrl+K"));
    EXPECT_EQ(controls.pills[1].keys, QStringLiteral("Ctrl+T"));
}

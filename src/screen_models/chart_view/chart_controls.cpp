/*
 * Builds the control row as plain comparable values from the chart model, the page facts and the
 * window width. chartSequenceFacts turns a playthrough into the position facts that chartControls
 * takes as its sequence argument. chartControls then fits them to the width and adds the pills,
 * steppers and save state around them.
 */
#include "screen_models/chart_view/chart_controls.h"

#include "screen_models/chart_view/chart_page_widths.h"
#include "screen_models/chart_view/chart_view_model.h"
#include "screen_models/setlist/setlist_playthrough.h"

namespace {

constexpr auto kNoKeyPill = "No key set - tap to set the key";
constexpr auto kNoTempoPill = "No tempo set - tap to open the tempo trainer";
constexpr auto kNoKeyInSet = "No key set on this song - this set's transpose won't be remembered. Tap to set the key.";
constexpr auto kNoKeyOutsideSet = "No key set on this song - Transpose still saves into the chart, but no Key will be recorded. Tap to set the key.";

} // namespace

std::optional<ChartSequenceFacts> chartSequenceFacts(const SetlistPlaythrough &playthrough)
{
    // The position label decides: without one there are no facts at all, whatever the playthrough
    // says about neighbours.
    const std::optional<QString> position = playthrough.sequencePositionLabel();
    if (!position)
        return std::nullopt;
    // The context is tested before it is read, so a playthrough without one still yields its
    // position, only with no upcoming break.
    return ChartSequenceFacts{*position, playthrough.hasPrevious(), playthrough.hasNext(),
                              playthrough.context() ? playthrough.context()->upcomingBreakLabel() : std::nullopt};
}

ChartControls chartControls(const ChartViewModel &model, const ChartPageFacts &facts, std::optional<qint64> tempo,
                            std::optional<ChartSequenceFacts> sequence, int windowWidth, const ChartActionKeys &keys)
{
    ChartControls controls;
    // Shared by the key pill and the stepper warning, so both appear together; a chart without
    // chords raises neither.
    const bool keyMissing = !model.effectiveKey() && facts.hasChords;
    controls.pills.push_back({QStringLiteral("keyPill"), model.keyDisplay().value_or(QStringLiteral("Key")), ChartAction::openKeyDialog,
                              QStringLiteral("Edit key"), keys.of(ChartAction::openKeyDialog), keyMissing ? QString::fromLatin1(kNoKeyPill) : QString()});
    // Only an absent tempo warns; a tempo of 0 would read "0 bpm".
    controls.pills.push_back({QStringLiteral("tempoPill"), tempo ? QString::number(*tempo) + QStringLiteral(" bpm") : QStringLiteral("Tempo"),
                              ChartAction::openTempoDialog, QStringLiteral("Tap tempo trainer"), keys.of(ChartAction::openTempoDialog),
                              tempo ? QString() : QString::fromLatin1(kNoTempoPill)});
    if (model.capo() != 0)
        controls.pills.push_back({QStringLiteral("capoPill"), QStringLiteral("Capo ") + QString::number(model.capo())});
    if (const std::optional<QString> duration = model.effectiveDuration())
        controls.pills.push_back({QStringLiteral("durationPill"), *duration});
    for (const QString &tag : model.song().tags())
        controls.pills.push_back({QStringLiteral("tagPill"), tag});
    const bool wide = windowWidth >= kChartArtistWidthPx;
    if (sequence) {
        // Overwrites whatever stepButtons the caller passed: the width alone settles it.
        sequence->stepButtons = wide;
        controls.sequence = std::move(sequence);
    }
    if (wide && !facts.pdfMode) {
        controls.steppers = ChartControlSteppers{signedStepsText(model.transposeSteps()), QString::number(model.capo()), std::nullopt};
        if (keyMissing)
            controls.steppers->keyWarning = QString::fromLatin1(facts.inSet ? kNoKeyInSet : kNoKeyOutsideSet);
    }
    // Unset in a set is not the same as false, which still means a save button, only unlit.
    if (!facts.inSet)
        controls.saveDirty = facts.transposeCapoDirty;
    return controls;
}

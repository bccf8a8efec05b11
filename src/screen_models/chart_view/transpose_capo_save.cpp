/*
 * Builds the song record that makes the page's steps and capo permanent, passing the chart text
 * through the chord, key and capo edits in turn. A refused chord move ends it before any record is
 * made.
 */
#include "screen_models/chart_view/transpose_capo_save.h"

#include "chart/chordpro/chord_edits.h"
#include "chart/chordpro/metadata_edits.h"
#include "screen_models/chart_view/chart_view_model.h"

std::optional<Song> transposeCapoSaveEdit(const ChartViewModel &model, const QString &updatedBy)
{
    // Two steps up with the capo going from 0 to 2 gives 2 + 0 - 2 = 0: the written shapes stay,
    // while the key still rises by two.
    const int shapeSteps = model.transposeSteps() + model.declaredCapo() - model.capo();
    std::optional<QString> body = transposeChordsInPlace(model.song().chordproBody(), shapeSteps);
    if (!body)
        return std::nullopt;
    const std::optional<QString> newKey = model.transposedKey();
    if (newKey)
        body = setMetadataDirective(*body, QStringLiteral("key"), *newKey);
    if (model.capoChanged() || model.storedChart().metadata().contains(QStringLiteral("capo")))
        body = setMetadataDirective(*body, QStringLiteral("capo"), QString::number(model.capo()));
    SongChanges changes;
    changes.songKey = newKey;
    changes.chordproBody = *body;
    changes.updatedBy = updatedBy;
    return model.song().copyWith(changes);
}

/*
 * Folds a user's edit into a row or chart that may have changed while the edit was open. Both
 * functions compare three versions: the one the edit started from, the current one and the edited
 * or merged one.
 */
#include "sync/local_edit_merge.h"

#include "chart/chordpro/metadata_edits.h"
#include "records/sync_field_maps.h"
#include "sync/sync_fields.h"

Json mergeLocalEdit(const Json &before, const Json &current, const Json &edited)
{
    Json result = current;
    bool work = false;
    for (const QString &field : songSyncFields()) {
        if (isBookkeepingField(field))
            continue;
        const std::string key = toStdString(field);
        const Json &editedValue = fieldValue(edited, key);
        const Json &beforeValue = fieldValue(before, key);
        // With tempo 100 before and 120 now, an edit still at 100 leaves 120, while an edit to 90
        // overrides it.
        if (jsonDeepEqual(editedValue, beforeValue))
            continue;
        result[key] = editedValue;
        if (songWorkFields().contains(field) && songWorkChanged(field, editedValue, beforeValue))
            work = true;
    }
    if (work) {
        result["updatedBy"] = fieldValue(edited, "updatedBy");
        if (edited.contains("chartUpdatedAt"))
            result["chartUpdatedAt"] = edited["chartUpdatedAt"];
    }
    return result;
}

QString mergeFieldDirectives(const QString &beforeChart, const QString &currentChart, const QString &mergedChart)
{
    QString result = mergedChart;
    for (const QString &name : {QStringLiteral("key"), QStringLiteral("tempo")}) {
        const std::optional<QString> beforeValue = directiveValue(beforeChart, name);
        const std::optional<QString> currentValue = directiveValue(currentChart, name);
        // If key G became A elsewhere, a merged chart still at G gets A, but one the user set to D
        // keeps D. A directive removed elsewhere is not removed here.
        if (currentValue && currentValue != beforeValue && directiveValue(mergedChart, name) == beforeValue)
            result = setMetadataDirective(result, name, *currentValue);
    }
    return result;
}

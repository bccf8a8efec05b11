#include "screen_models/editor/song_edit_derived.h"

#include "chart/chordpro/metadata_edits.h"
#include "common/text.h"

namespace {

// A directive value counts only when it is not empty; without a directive the fallback holds.
std::optional<QString> directiveOr(const QString &chart, const QString &name, const std::optional<QString> &fallback)
{
    const std::optional<QString> value = directiveValue(chart, name);
    if (!value)
        return fallback;
    if (value->isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

SongEditDerived deriveSongEditValues(const QString &chart, const std::optional<QString> &songKey,
                                     std::optional<qint64> tempo)
{
    SongEditDerived derived;
    derived.keyText = directiveOr(chart, QStringLiteral("key"), songKey);
    derived.tempoText = directiveOr(chart, QStringLiteral("tempo"),
                                    tempo ? std::optional<QString>(QString::number(*tempo)) : std::nullopt);
    if (derived.tempoText)
        // Read as the repository reads it, so the pill shows what a save stores.
        derived.tempoValue = parseIntText(*derived.tempoText);
    derived.timeSignature = directiveValue(chart, QStringLiteral("time")).value_or(QStringLiteral("4/4"));
    return derived;
}

QStringList parseEditorTags(const QString &tagsText)
{
    QStringList tags;
    for (const QStringView part : QStringView(tagsText).split(u',')) {
        const QString tag = trimText(part);
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

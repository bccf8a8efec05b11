#pragma once

#include "chart/chordpro/song_item.h"

#include <QString>
#include <QStringView>
#include <optional>

// Every directive that is neither a section start or end nor a comment: title, key, tempo,
// capo, page breaks, links and any unknown name.
class MetaDirective : public SongItem {
public:
    // `value` and `lineAsWritten` are views into texts that outlive the directive: it is made in
    // the chart storage that holds them.
    MetaDirective(QString name, std::optional<QStringView> value, std::optional<QStringView> lineAsWritten = std::nullopt)
        : m_name(std::move(name)), m_value(value), m_lineAsWritten(lineAsWritten)
    {
    }

    // The canonical name: lower case, aliases resolved.
    const QString &name() const { return m_name; }
    // The trimmed text after the first colon; none when the directive has no colon.
    const std::optional<QStringView> &value() const { return m_value; }
    // The chart line as it stood, for a directive the system does not read ("{define Bes ...}",
    // "{x_custom label="Full Band"}"): written back unchanged, as the canonical form could change
    // its meaning.
    const std::optional<QStringView> &lineAsWritten() const { return m_lineAsWritten; }

    // Only a "key" directive whose value starts with a note changes.
    SongItemPtr transpose(ChartTransposition &transposition) const override;
    void writeChordPro(ChartTextWriter &out) const override;

    bool operator==(const MetaDirective &other) const { return m_name == other.m_name && m_value == other.m_value; }

    // "MetaDirective(" name ", " value ")", the value written "null" when there is none.
    QString toString() const;

private:
    QString m_name;
    // Views rather than copies: a chart's directives then cost no allocation of their own.
    std::optional<QStringView> m_value;
    std::optional<QStringView> m_lineAsWritten;
};

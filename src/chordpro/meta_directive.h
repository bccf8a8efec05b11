#pragma once

#include "chordpro/song_item.h"

#include <optional>

// Every directive that is neither a section start or end nor a comment: title, key, tempo,
// capo, page breaks, links and any unknown name.
class MetaDirective : public SongItem {
public:
    MetaDirective(QString name, std::optional<QString> value, std::optional<QString> lineAsWritten = std::nullopt)
        : m_name(std::move(name)), m_value(std::move(value)), m_lineAsWritten(std::move(lineAsWritten))
    {
    }

    // The canonical name: lower case, aliases resolved.
    const QString &name() const { return m_name; }
    // The trimmed text after the first colon; none when the directive has no colon.
    const std::optional<QString> &value() const { return m_value; }
    // The chart line as it stood, for a directive the system does not read ("{define Bes ...}",
    // "{x_custom label="Full Band"}"): written back unchanged, as the canonical form could change
    // its meaning.
    const std::optional<QString> &lineAsWritten() const { return m_lineAsWritten; }

    // Only a "key" directive whose value starts with a note changes.
    SongItemPtr transpose(ChartTransposition &transposition) const override;
    void writeChordPro(ChartTextWriter &out) const override;

    bool operator==(const MetaDirective &other) const { return m_name == other.m_name && m_value == other.m_value; }

    // "MetaDirective(" name ", " value ")", the value written "null" when there is none.
    QString toString() const;

private:
    QString m_name;
    std::optional<QString> m_value;
    std::optional<QString> m_lineAsWritten;
};

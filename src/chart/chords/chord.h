#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// One chord token: the text between "[" and "]" of a chart line.
class Chord {
public:
    Chord(QString raw, std::optional<QString> root, QString quality, std::optional<QString> bass,
          bool preferFlats);

    // Never fails: a token that does not start with a note is a raw-text chord ("N.C.", "x").
    static Chord parse(QStringView token);
    // The chord of a token written exactly as a note and a common quality ("G", "F#m7", "Bbsus4"):
    // one instance, equal to parse(token), made once and kept for the whole program; null for any
    // other token. Charts share these instead of parsing each again.
    static const Chord *common(QStringView token);

    // Text as written (untrimmed); for a transposed chord, its display text.
    QString raw() const;
    // A letter A-G plus an optional "#" or "b"; none for a raw-text chord.
    const std::optional<QString> &root() const { return m_root; }
    // The suffix after the root exactly as written ("" for a major triad or a raw-text chord).
    const QString &quality() const { return m_quality; }
    // The slash bass note, when there is one.
    const std::optional<QString> &bass() const { return m_bass; }
    // Moved notes are spelled with flats.
    bool preferFlats() const { return m_preferFlats; }

    bool isRawText() const { return !m_root.has_value(); }

    // The display text: raw for a raw-text chord, else root + quality + "/" + bass.
    QString text() const;
    // Appends the display text, without building it first, to a QString or a text writer.
    template<typename Text>
    void appendText(Text &out) const
    {
        if (!m_root) {
            out += m_raw;
            return;
        }
        out += *m_root;
        out += m_quality;
        if (m_bass) {
            out += u'/';
            out += *m_bass;
        }
    }

    // Moves root and bass. A raw-text chord comes back unchanged, except a chord in parentheses
    // ("(D)", "(Am7/G)": an optional or passing chord), whose chord moves inside them.
    Chord transpose(int semitones) const;

    // preferFlats is not compared.
    bool operator==(const Chord &other) const;

    // "Chord(" text ")".
    QString toString() const;

private:
    std::optional<Chord> transposeParenthesised(int semitones) const;

    // Kept only where it differs from the display text (a raw-text chord, " Am ", "A♭"): most
    // tokens are written as displayed, and storing them twice would double the chart's texts.
    QString m_raw;
    bool m_keepsRaw;
    std::optional<QString> m_root;
    QString m_quality;
    std::optional<QString> m_bass;
    bool m_preferFlats;
};

size_t qHash(const Chord &chord, size_t seed = 0) noexcept;

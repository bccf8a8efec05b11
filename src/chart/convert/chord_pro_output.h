#pragma once

#include <QString>

// ChordPro text written line by line by the converters, with at most one labelled section open.
class ChordProOutput {
public:
    void reserve(qsizetype size) { m_text.reserve(size); }
    void line(const QString &line);
    // Closes the open section and opens the one its label names ("Chorus 2" opens a chorus).
    void openSection(const QString &label);
    void closeSection();
    // The text with the open section closed.
    QString finish();

private:
    QString m_text;
    QString m_section;
};

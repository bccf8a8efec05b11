/*
 * Collects newline-ended lines and remembers the open section's environment name, so its end
 * directive matches its start; an empty name means none is open.
 */
#include "chart/convert/chord_pro_output.h"

#include "chart/convert/line_classifiers.h"

void ChordProOutput::line(const QString &line)
{
    m_text += line;
    m_text += u'\n';
}

void ChordProOutput::openSection(const QString &label)
{
    // Must come first: the next line overwrites the name the end directive needs.
    closeSection();
    m_section = envNameForLabel(label);
    line(QStringLiteral("{start_of_") + m_section + QStringLiteral(": ") + label + u'}');
}

void ChordProOutput::closeSection()
{
    if (m_section.isEmpty())
        return;
    line(QStringLiteral("{end_of_") + m_section + u'}');
    m_section.clear();
}

QString ChordProOutput::finish()
{
    closeSection();
    return m_text;
}

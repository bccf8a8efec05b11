#pragma once

#include <QString>

// none is the implicit section: lines outside any start/end directive pair.
enum class SectionKind { none, verse, chorus, bridge, tab, grid };

// "verse", "chorus", "bridge", "tab", "grid" (and "none"), as in "{start_of_verse}".
QString sectionKindWord(SectionKind kind);

// "SectionKind." followed by the name.
QString toString(SectionKind kind);

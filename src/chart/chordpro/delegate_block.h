#pragma once

#include <QStringView>
#include <optional>

// Blocks in a notation of their own that ChordPro leaves to another program to draw:
// "{start_of_abc}" to "{end_of_abc}", likewise "ly", "svg" and "textblock". Their lines are kept
// as written, like a tab's: never read for chords or directives, never transposed.

// The notation a canonical start name opens ("start_of_abc" gives "abc"), or none. The text
// returned lasts as long as the program.
std::optional<QStringView> delegateOpenedBy(QStringView canonicalName);

// The notation a canonical end name closes ("end_of_abc" gives "abc"), or none.
std::optional<QStringView> delegateClosedBy(QStringView canonicalName);

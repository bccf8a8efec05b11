#pragma once

#include <QStringView>
#include <optional>

// Line patterns of the in-place edits, matched against one line of chart text (its "\r", if
// any, counts as trailing blank). These see directives as written: aliases are not resolved.

// A line "{NAME}" or "{NAME: value}" for the given name (case-insensitive), blanks allowed
// around the name and around the line.
struct NamedDirectiveMatch {
    bool hasColon = false;
    // The untrimmed text between the first colon after the name and the closing brace.
    QStringView value;
};
std::optional<NamedDirectiveMatch> matchNamedDirective(QStringView line, QStringView name);

// The name of a header directive line: "{name}" or "{name: value}" whose name is made of ASCII
// letters and "_" only.
std::optional<QStringView> headerDirectiveName(QStringView line);

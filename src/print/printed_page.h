#pragma once

#include "print/print_font.h"

#include <QString>
#include <vector>

// One single line of text, left edge at x, vertically centred in its line box
// [top, top + boxHeight]. Coordinates are points from the page's top-left corner.
struct PrintedText {
    double x = 0;
    double top = 0;
    double boxHeight = 0;
    PrintFont font = PrintFont::Helvetica;
    double size = 10;
    double gray = 0; // 0 is black
    double letterSpacing = 0;
    QString text; // already printable Latin-1
};

// A filled rectangle: rules and lines.
struct PrintedRule {
    double x = 0;
    double top = 0;
    double width = 0;
    double thickness = 1;
    double gray = 0;
};

// A stroked rectangle, its border centred on the given edges.
struct PrintedFrame {
    double x = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double lineWidth = 1;
};

// What one printed page shows, in drawing order per kind.
struct PrintedPage {
    std::vector<PrintedRule> rules;
    std::vector<PrintedFrame> frames;
    std::vector<PrintedText> texts;
};

#pragma once

#include <QString>

// One run of text placed on a page: its text as the page gives it, its left edge, and its
// top edge with y growing down the page (page units).
struct PositionedToken {
    QString text;
    double x = 0;
    double y = 0;
};

#pragma once

#include <QString>
#include <span>
#include <vector>

class QWidget;

// A widget laid over its siblings on purpose: by object name (or class name, or "name/*" for every
// child of the widget of that name), over the sibling of that name or, when none is named, over
// any sibling; with the reason, for whoever reads the list.
struct AllowedOverlap {
    const char *over;
    const char *under;
    const char *reason;
};

// Two widgets (by object name) on different layers of the window that must never meet, though
// each may lie over what is under it; with the reason.
struct KeptApart {
    const char *one;
    const char *other;
    const char *reason;
};

// What a window may show on purpose: widgets laid over others, and plain labels (by object name)
// that paint their text cut with an ellipsis to their width; and what must stay apart anyway.
struct LayoutRules {
    std::span<const AllowedOverlap> allowedOverlaps;
    std::span<const char *const> elidingLabels;
    std::span<const KeptApart> keptApart;
};

struct LayoutFault {
    enum class Kind { sticksOut, overlaps, cutText, needlessEllipsis };
    Kind kind;
    // The widgets at fault, each as "Class#objectName" (or "Class 'text'") in its nearest named
    // ancestor, so the message finds them in the code.
    QString widgets;
    // Where they stand, in their parent's coordinates, for the reader of a failure.
    QString geometry;

    bool operator==(const LayoutFault &other) const { return kind == other.kind && widgets == other.widgets; }
};

// The layout faults a user would see in a shown window and in the popups open over it:
// - a shown widget sticks out of its parent (a scroll area's content may: it scrolls, unless it
//   is wider than an area that never shows its horizontal bar), or a popup out of the window;
// - two shown siblings overlap, unless one of them is allowed over the other; two widgets kept
//   apart overlap, wherever in the window they stand;
// - a label without word wrap is narrower than its text, unless it cuts the text with an
//   ellipsis on purpose; such a label shows an ellipsis although the whole text fits.
std::vector<LayoutFault> layoutFaults(const QWidget &window, const LayoutRules &rules);

QString describe(const LayoutFault &fault);

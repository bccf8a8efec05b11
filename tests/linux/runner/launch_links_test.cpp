/*
 * Checks how command-line arguments turn into links, given the folder the command was started in.
 * A table pairs argument lists with the expected links, covering paths, links with a scheme,
 * toolkit options and order.
 */
#include "launch_links.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct LaunchCase {
    const char *name;
    QStringList arguments;
    QStringList links;
};

// Against /home/ann/sets, "../up/c.cho" climbs one folder to /home/ann/up/c.cho, and the space in
// "d e.chordpro" becomes %20. In the toolkit case "-platform" and "-qwindowtitle" also swallow the
// argument after them, so "offscreen" and "T" disappear, while "-style=fusion" carries its value
// and "--reverse" takes none.
const LaunchCase kLaunchCases[] = {
    {"relative paths resolve against the sender's folder",
     {"b.cho", "../up/c.cho", "./d e.chordpro"},
     {"file:///home/ann/sets/b.cho", "file:///home/ann/up/c.cho", "file:///home/ann/sets/d%20e.chordpro"}},
    {"links with a scheme stay as given",
     {"https://stagequire.example/join/ABC123", "stagequire://stagequire.example/join/XYZ789", "mailto:x@y.z"},
     {"https://stagequire.example/join/ABC123", "stagequire://stagequire.example/join/XYZ789", "mailto:x@y.z"}},
    {"absolute paths become file URLs",
     {"/srv/charts/a.cho"},
     {"file:///srv/charts/a.cho"}},
    {"the toolkit's options and their values are not links",
     {"-platform", "offscreen", "a.cho", "-style=fusion", "--reverse", "-qwindowtitle", "T", "https://x.example/j"},
     {"file:///home/ann/sets/a.cho", "https://x.example/j"}},
    {"other options are passed on as the user typed them",
     {"-x.cho"},
     {"file:///home/ann/sets/-x.cho"}},
    {"order is kept", {"z.cho", "https://a.example/", "a.cho"},
     {"file:///home/ann/sets/z.cho", "https://a.example/", "file:///home/ann/sets/a.cho"}},
};

} // namespace

TEST(LaunchLinks, ArgumentsBecomeLinksInOrder)
{
    for (const LaunchCase &c : kLaunchCases)
        EXPECT_EQ(launchLinks(c.arguments, QStringLiteral("/home/ann/sets")), c.links) << c.name;
}

/*
 * Checks how a shortcut label is split into key caps and the notes between them. Each table row
 * gives a label and the exact list of parts expected from parseKeysLabel, built with the two
 * helpers.
 */
#include "shell/keyboard/keys_label_parts.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Leaves the kind at its default, which is the one for key caps. The keys of one part are pressed
// together, as in Ctrl and F.
KeysLabelPart caps(QStringList keys)
{
    KeysLabelPart part;
    part.keys = std::move(keys);
    return part;
}

KeysLabelPart note(QString text)
{
    KeysLabelPart part;
    part.kind = KeysLabelPart::Kind::Note;
    part.note = std::move(text);
    return part;
}

struct LabelCase {
    QString label;
    std::vector<KeysLabelPart> expected;
};

// Quotes the label, so that the empty one and leading spaces or commas can be seen in the output.
void PrintTo(const LabelCase &c, std::ostream *os)
{
    *os << '"' << c.label.toStdString() << '"';
}

class KeysLabelParsing : public ::testing::TestWithParam<LabelCase> {};

TEST_P(KeysLabelParsing, splitsIntoCapsAndNotes)
{
    EXPECT_EQ(parseKeysLabel(GetParam().label), GetParam().expected) << GetParam().label.toStdString();
}

// Spaces decide most splits. The slash in "Home / End" is a note, while "Left/Right" stays a
// single cap. "+ / -" gives two caps, and "Shift +" one part with two keys. Parentheses are
// dropped from a note, so "(hold)" becomes "hold". The comma at the start of ", F1" has nothing
// before it and vanishes, and an empty label gives no parts.
INSTANTIATE_TEST_SUITE_P(
    Table, KeysLabelParsing,
    ::testing::Values(
        LabelCase{"Ctrl+F or /", {caps({"Ctrl", "F"}), note("or"), caps({"/"})}},
        LabelCase{"Arrows, Home / End, PgUp / PgDn",
                  {caps({"Arrows"}), note(","), caps({"Home"}), note("/"), caps({"End"}), note(","), caps({"PgUp"}),
                   note("/"), caps({"PgDn"})}},
        LabelCase{"Ctrl+Left / Ctrl+Right", {caps({"Ctrl", "Left"}), note("/"), caps({"Ctrl", "Right"})}},
        LabelCase{"Ctrl+Shift+Space", {caps({"Ctrl", "Shift", "Space"})}},
        LabelCase{"Shift -", {caps({"Shift", "-"})}},
        LabelCase{"1-9 or Left/Right", {caps({"1-9"}), note("or"), caps({"Left/Right"})}},
        LabelCase{"+ / -", {caps({"+"}), note("/"), caps({"-"})}},
        LabelCase{"Shift +", {caps({"Shift", "+"})}},
        LabelCase{"F8 (hold)", {caps({"F8"}), note("hold")}},
        LabelCase{"F2 or `", {caps({"F2"}), note("or"), caps({"`"})}},
        LabelCase{", F1", {caps({"F1"})}},
        LabelCase{"", {}}));

} // namespace

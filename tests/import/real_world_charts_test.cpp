#include "chart/chordpro/chord_pro_parser.h"
#include "chart/convert/format_detection.h"
#include "import/chart_draft.h"

#include "import/golden_files.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

// Charts as bands bring them from other ChordPro tools, chord sites and text files. Each
// "<chart>.txt" has its written form ("<chart>.written.cho": parsed and written back) and its
// imported form ("<chart>.imported.cho": the chart body of the draft its detected format builds).
TEST(RealWorldCharts, WrittenAndImportedFormsMatch)
{
    const QString folder = QStringLiteral("real_world");
    const QList<GoldenCase> cases = goldenCases(folder, QStringLiteral(".written.cho"));
    ASSERT_GE(cases.size(), 8);
    for (const GoldenCase &c : cases) {
        const std::string name = c.name.toStdString();
        const QString written = parseChordPro(c.input).toChordPro();
        updateGoldenIfAsked(folder, c.name + QStringLiteral(".written.cho"), written);
        EXPECT_EQ(written, c.expected) << name;
        EXPECT_EQ(parseChordPro(written).toChordPro(), written) << name;

        const QString imported = buildChartDraft(detectFormat(c.input), c.input).details().chordproBody;
        updateGoldenIfAsked(folder, c.name + QStringLiteral(".imported.cho"), imported);
        EXPECT_EQ(imported, readUtf8File(goldenFolder(folder).filePath(c.name + QStringLiteral(".imported.cho"))))
            << name;
    }
}

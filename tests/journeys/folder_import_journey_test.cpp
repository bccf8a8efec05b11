#include "journeys/journey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kCharts = 200;
// The import's real time, which a slow machine shared with other tests may stretch well past
// the usual wait.
constexpr std::chrono::minutes kImportCap{5};

QString chartTitle(int number)
{
    return QStringLiteral("Harbor %1").arg(number, 3, 10, QLatin1Char('0'));
}

// A folder of ChordPro charts as a musician keeps them, one file per song.
void writeCharts(const QString &folder)
{
    for (int number = 1; number <= kCharts; ++number) {
        QFile file(QDir(folder).filePath(chartTitle(number) + QStringLiteral(".cho")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("{title: %1}\n{artist: The Harbor Band}\n[C]Lights along the [G]harbor, number %2\n")
                       .arg(chartTitle(number))
                       .arg(number)
                       .toUtf8());
    }
}

} // namespace

// A musician imports her folder of 200 charts: the review lists them all as new, and afterwards
// each one is in the Songs tab and opens, one after another.
TEST_F(Journey, AFolderOfTwoHundredChartsIsImportedAndEveryChartOpens)
{
    QTemporaryDir folder;
    writeCharts(folder.path());
    openLibraryWithoutTour();

    app.fileDialogs.answer = folder.path();
    app.press(Qt::Key_F2);
    app.click(app.shownText(QStringLiteral("Import folder of songs...")));
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("countsLine")) == QStringLiteral("200 new"); }))
        << "the review counts " << textOf(QStringLiteral("countsLine")).toStdString();
    app.click(app.shown(QStringLiteral("confirmButton")));
    ASSERT_TRUE(app.waitFor([&] { return app.topRoute() == QLatin1String("home"); }, kImportCap))
        << "the import still shows " << app.topRoute().toStdString();

    app.press(Qt::Key_Slash);
    app.type(QStringLiteral("Harbor"));
    ASSERT_TRUE(app.waitFor([&] { return app.textsIn(app.shown(QStringLiteral("songsGrid"))).contains(chartTitle(1)); }));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    for (int number = 1; number <= kCharts; ++number) {
        const QString position = QStringLiteral("%1 / %2").arg(number).arg(kCharts);
        ASSERT_TRUE(app.waitFor([&] {
            return textOf(QStringLiteral("chartTitleText")) == chartTitle(number) && textOf(QStringLiteral("positionLabel")) == position;
        })) << "the chart view shows " << textOf(QStringLiteral("chartTitleText")).toStdString() << " at "
            << textOf(QStringLiteral("positionLabel")).toStdString() << ", not " << chartTitle(number).toStdString();
        app.press(Qt::Key_Right);
    }
}

// Her folder also holds a recording of a set's notes grown to 5 MB and a photo saved as .txt: the
// review says the first is too large to import, as the song editor does, and the second is not a
// text file, without calling it plain text; only the real chart is ticked.
TEST_F(Journey, TheImportReviewSaysWhyATooLargeAndABinaryFileAreLeftOut)
{
    QTemporaryDir folder;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("Harbor Lights.cho"), "{title: Harbor Lights}\n[C]Lights along the [G]harbor\n");
    QByteArray notes;
    while (notes.size() < 5 * 1024 * 1024)
        notes += "Set notes: capo 2 on the third song, long outro, count in slow.\n";
    write(QStringLiteral("set notes.txt"), notes);
    static const char kPngStart[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
    write(QStringLiteral("photo.txt"), QByteArray(kPngStart, sizeof kPngStart - 1));
    openLibraryWithoutTour();

    app.fileDialogs.answer = folder.path();
    app.press(Qt::Key_F2);
    app.click(app.shownText(QStringLiteral("Import folder of songs...")));
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("countsLine")) == QStringLiteral("1 new · 2 unreadable"); }))
        << "the review counts " << textOf(QStringLiteral("countsLine")).toStdString();
    const auto rowOf = [&](const QString &fileName) -> QStringList {
        for (QWidget *row : app.window().findChildren<QWidget *>(QStringLiteral("reviewRow")))
            if (row->isVisible() && app.textsIn(row).contains(fileName))
                return app.textsIn(row);
        return {};
    };
    const QStringList notesRow = rowOf(QStringLiteral("set notes.txt"));
    EXPECT_TRUE(notesRow.contains(QStringLiteral("\"set notes.txt\" is too large to import.")))
        << notesRow.join(QStringLiteral(" | ")).toStdString();
    const QStringList photoRow = rowOf(QStringLiteral("photo.txt"));
    EXPECT_TRUE(photoRow.contains(QStringLiteral("Not a text file"))) << photoRow.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(photoRow.contains(QStringLiteral("Plain text"))) << photoRow.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(textOf(QStringLiteral("confirmButton")), QStringLiteral("Import 1 song"));
    app.grab(QStringLiteral("import-review-left-out"));
    app.resize({800, 600});
    app.grab(QStringLiteral("import-review-left-out-800x600"));
}

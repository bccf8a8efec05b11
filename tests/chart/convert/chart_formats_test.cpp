/*
 * Checks the table of chart formats for consistency with itself and with the desktop files in the
 * source tree. The table is indexed by the numeric value of DetectedFormat, so the order of its
 * rows matters. For the desktop check, sourceFile reads a file and desktopFileTypes parses the
 * MIME package into types with their extensions.
 */
#include "chart/convert/chart_formats.h"

#include "support/qt_printers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened records a failure but does not stop the test; the caller goes on
// with empty text.
QString sourceFile(const char *path)
{
    QFile file(QStringLiteral(STAGEQUIRE_SOURCE_DIR "/") + QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path;
    return QString::fromUtf8(file.readAll());
}

struct DesktopFileType {
    QString name;
    QStringList extensions;
};

// The types the installed MIME package declares, with the extensions their "*.ext" globs claim.
std::vector<DesktopFileType> desktopFileTypes()
{
    std::vector<DesktopFileType> types;
    QXmlStreamReader xml(sourceFile("linux/share/stagequire-mime.xml"));
    while (!xml.atEnd()) {
        // Elements arrive in document order, so a glob belongs to the latest mime-type before it,
        // and "*.ext" is stored as "ext".
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"mime-type")
            types.push_back({xml.attributes().value(QLatin1String("type")).toString(), {}});
        else if (xml.name() == u"glob" && !types.empty())
            types.back().extensions << xml.attributes().value(QLatin1String("pattern")).toString().remove(QStringLiteral("*."));
    }
    // Malformed XML also ends the loop, so only this check tells a broken file from one read to
    // its end.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return types;
}

} // namespace

TEST(ChartFormats, EveryFormatHasItsRowInItsPlace)
{
    ASSERT_EQ(chartFormats().size(), std::size_t(kDetectedFormatCount));
    for (int kind = 0; kind < kDetectedFormatCount; ++kind)
        EXPECT_EQ(int(chartFormats()[kind].kind), kind) << "the row at " << kind;
}

TEST(ChartFormats, EveryChartFileExtensionNamesOneFormatAndItsFilesCanBeRead)
{
    const QStringList extensions = chartFileExtensions();
    // The set drops duplicates, so equal sizes mean that no extension occurs twice.
    EXPECT_EQ(QSet<QString>(extensions.begin(), extensions.end()).size(), extensions.size()) << "an extension of two formats";
    for (const QString &extension : extensions)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]+$")).match(extension).hasMatch()) << extension.toStdString();
    for (const ChartFormat &format : chartFormats()) {
        SCOPED_TRACE(format.label.toStdString());
        EXPECT_FALSE(format.label.isEmpty());
        if (!format.extensions.isEmpty() || !format.choiceLabel.isEmpty())
            EXPECT_TRUE(format.toChordPro) << "a file or a choice of this format would have no converter";
        // A link is not a file, so its row must have no extension, choice label or converter.
        if (format.isLink)
            EXPECT_TRUE(format.extensions.isEmpty() && format.choiceLabel.isEmpty() && !format.toChordPro && !format.isForeign);
    }
}

// The desktop opens ChordPro files with the application: its file type claims the ChordPro row's
// extensions, all but "pro", an extension other programs' files (project files) carry as well.
TEST(ChartFormats, TheDesktopFileTypeClaimsTheChordProExtensions)
{
    const std::vector<DesktopFileType> types = desktopFileTypes();
    ASSERT_EQ(types.size(), 1u);
    QStringList claimed = chartFormat(DetectedFormat::chordPro).extensions;
    claimed.removeAll(QStringLiteral("pro"));
    // The lists are compared in order, so the globs must follow the sequence of the table row.
    EXPECT_EQ(types.front().extensions, claimed);

    // MultilineOption lets ^ and $ match at each line of the entry. Without a MimeType line the
    // capture is empty and the check below fails.
    const QRegularExpression mimeTypes(QStringLiteral("^MimeType=(.*)$"), QRegularExpression::MultilineOption);
    const QStringList entryTypes =
        mimeTypes.match(sourceFile("linux/share/stagequire.desktop")).captured(1).split(u';', Qt::SkipEmptyParts);
    EXPECT_TRUE(entryTypes.contains(types.front().name)) << "the desktop entry opens the type it installs";
}

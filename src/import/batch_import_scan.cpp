/*
 * Scans a folder into rows for review, one for each chart file reached before a cancel.
 * scanFolderForImport lists the folder, sorts the charts, maps pictures by stem and takes a
 * snapshot of the band's songs, then hands the charts to scanFile one at a time. scanFile settles
 * what a file can tell by itself: its format, its details and whether it can be imported. The loop
 * then weighs the title against the library and the titles claimed by earlier rows, and pairs a
 * picture. A chart that cannot be read becomes a row with a reason and does not end the scan.
 */
#include "import/batch_import.h"

#include "chart/chords/likely_chord.h"
#include "chart/convert/chart_formats.h"
#include "chart/convert/format_detection.h"
#include "chart/convert/title_and_artist.h"
#include "common/text.h"
#include "data/repository/first_value.h"
#include "data/repository/input_limits.h"
#include "data/repository/repositories.h"
#include "data/repository/song_repository.h"
#include "import/art_stem_match.h"
#include "import/chart_draft.h"
#include "import/looks_binary.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

// In order of preference when one chart has several pictures.
const QStringList &pictureExtensions()
{
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("webp")};
    return extensions;
}

// The key under which titles count as the same: " Hello " and "hello" both give "hello". Library
// songs and scanned rows must both go through it, or duplicates are missed.
QString titleKey(const QString &title)
{
    return toLowerText(trimText(title));
}

// A title or artist holding a bracketed chord is chart content, not a name.
QString withoutChartContent(const QString &text)
{
    // Captures 1 to 20 characters between brackets on one line, so "[Am7]" yields "Am7" for the
    // chord test.
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]\\n]{1,20})\\]"));
    for (auto it = bracketed.globalMatch(text); it.hasNext();) {
        if (isLikelyChord(it.next().capturedView(1)))
            return QString();
    }
    return text;
}

bool isBareLink(const QString &text)
{
    // Anchored at both ends with no white space allowed inside, so a link followed by other text
    // does not match.
    static const QRegularExpression link(QStringLiteral("^(https?://|www\\.)\\S+$"), QRegularExpression::CaseInsensitiveOption);
    return link.match(trimText(text)).hasMatch();
}

// What one chart file holds, before it is weighed against the library and earlier rows.
struct ScannedFile {
    BatchImportRow::Fields fields;
    // False exactly when the kind is unreadable; such a row takes no part in the duplicate check
    // and gets no picture. A PDF stays true although its bytes are not read here.
    bool readable = true;
};

// A file read as text but holding no chart (blank, or a lone link) reads as plain text; one never
// read as text (too large, unreadable or binary) was recognised as nothing: no label.
ScannedFile unreadable(const ImportFolderEntryPtr &entry, const QString &reason,
                       const QString &formatLabel = chartFormat(DetectedFormat::plainText).label)
{
    // The file's stem stands in as the title, so the row still has something to show.
    return {{.entry = entry,
             .formatLabel = formatLabel,
             .details = {.title = fileNameStem(entry->name())},
             .kind = BatchImportRowKind::unreadable,
             .skipReason = reason},
            false};
}

// Takes the entry by value so that the coroutine holds its own share of it while suspended in the
// read.
Task<ScannedFile> scanFile(ImportFolderEntryPtr entry)
{
    const QString name = entry->name();
    const QString stem = fileNameStem(name);
    // A PDF is judged by its name alone: title and artist come from the stem, and the kind stays
    // newSong until the caller compares titles.
    if (fileNameExtension(name) == kPdfChartExtension) {
        const TitleAndArtist named = titleAndArtistFromName(stem);
        co_return ScannedFile{{.entry = entry,
                               .isPdf = true,
                               .formatLabel = kPdfChartLabel.toString(),
                               .details = {.title = named.title, .artist = named.artist}}};
    }

    QString text;
    try {
        // The limit is handed to the read itself, so an oversized file ends in ImportFileTooLarge
        // and never reaches format detection.
        text = QString::fromUtf8(co_await entry->readBytes(FolderBatchImport::chartFileReadLimit));
    } catch (const ImportFileTooLarge &tooLarge) {
        co_return unreadable(entry, tooLarge.userMessage(), QString());
    } catch (const std::exception &) {
        co_return unreadable(entry, QStringLiteral("Couldn't read this file"), QString());
    }
    if (looksBinary(text))
        co_return unreadable(entry, QStringLiteral("Not a text file"), QString());
    const DetectedFormat format = detectFormat(text);
    const ChartFormat &chart = chartFormat(format);
    if (format == DetectedFormat::empty)
        co_return unreadable(entry, QStringLiteral("Empty file"));
    // isLink covers the link formats detection knows, isBareLink a lone address it does not. Both
    // must be ruled out before the draft is built, as a link draft carries a link field and no
    // chart body.
    if (chart.isLink || isBareLink(text))
        co_return unreadable(entry, QStringLiteral("Just a link, not a chart"));

    SongDetails details = buildChartDraft(format, text).details();
    // A title such as "[G]Hello" is emptied here and then replaced by the file's stem. Normalizing
    // comes after that fallback, so the stem is cleaned up too.
    details.title = withoutChartContent(details.title);
    if (details.title.isEmpty())
        details.title = stem;
    details.title = normalizeSingleLineText(details.title);
    details.artist = normalizeSingleLineText(withoutChartContent(details.artist));
    // Checks the final, normalized values. Over a limit, the row turns unreadable but keeps its
    // title, artist and detected label, and the limit's message becomes the reason.
    try {
        validateSongFields(details);
    } catch (const InputLimitException &limit) {
        co_return ScannedFile{{.entry = entry,
                               .formatLabel = chart.label,
                               .details = {.title = details.title, .artist = details.artist},
                               .kind = BatchImportRowKind::unreadable,
                               .skipReason = limit.message()},
                              false};
    }
    co_return ScannedFile{{.entry = entry, .formatLabel = chart.label, .details = std::move(details)}};
}

struct SortedEntry {
    QString key;
    QString name;
    // Position of the file's extension in the list it was matched against, such as 0 for "jpg" and
    // 3 for "webp" among pictures; a lower rank is preferred.
    int rank = 0;
    ImportFolderEntryPtr entry;
};

// Keeps the entries whose extension is in the list, still in listing order; sorting is left to the
// callers because charts and pictures are ordered differently.
std::vector<SortedEntry> entriesWithExtensions(const ImportFolderListing &listing, const QStringList &extensions)
{
    std::vector<SortedEntry> kept;
    for (const ImportFolderEntryPtr &entry : listing.entries) {
        const QString name = entry->name();
        const qsizetype rank = extensions.indexOf(fileNameExtension(name));
        if (rank >= 0)
            kept.push_back({toLowerText(name), name, int(rank), entry});
    }
    return kept;
}

// Charts by lower-cased name, in code-unit order; names equal but for case by their own order.
std::vector<ImportFolderEntryPtr> sortedCharts(const ImportFolderListing &listing)
{
    std::vector<SortedEntry> charts = entriesWithExtensions(listing, chartFileExtensions());
    // The order matters beyond display: of two files with the same title, the one sorted first
    // stays the new song. Comparing the name after the key gives "A.txt" and "a.txt" a fixed
    // order.
    std::sort(charts.begin(), charts.end(), [](const SortedEntry &a, const SortedEntry &b) {
        return std::tie(a.key, a.name) < std::tie(b.key, b.name);
    });
    std::vector<ImportFolderEntryPtr> result;
    for (const SortedEntry &chart : charts)
        result.push_back(chart.entry);
    return result;
}

// Each stem key to its preferred picture: the earliest extension, then the lower-cased name.
QHash<QString, ImportFolderEntryPtr> picturesByStem(const ImportFolderListing &listing)
{
    std::vector<SortedEntry> pictures = entriesWithExtensions(listing, pictureExtensions());
    std::sort(pictures.begin(), pictures.end(), [](const SortedEntry &a, const SortedEntry &b) {
        return std::tie(a.rank, a.key, a.name) < std::tie(b.rank, b.key, b.name);
    });
    QHash<QString, ImportFolderEntryPtr> byStem;
    for (const SortedEntry &picture : pictures) {
        const QString key = artStemKey(picture.name);
        // The first picture for a key wins, which after the sort is the preferred one: where a
        // "jpg" (rank 0) and a "png" (rank 2) share a key, the "jpg" is kept.
        if (!byStem.contains(key))
            byStem.insert(key, picture.entry);
    }
    return byStem;
}

} // namespace

// Parameters are taken by value because the coroutine uses them after suspending. A folder that
// cannot be listed fails the whole scan, unlike a single file that cannot be read.
Task<BatchImportScanResult> FolderBatchImport::scanFolderForImport(QString bandId, std::shared_ptr<ImportFolder> folder,
                                                                   std::function<bool()> isCancelled,
                                                                   BatchImportProgress onProgress)
{
    const ImportFolderListing listing = co_await folder->list();
    const std::vector<ImportFolderEntryPtr> charts = sortedCharts(listing);
    const int total = int(charts.size());
    // Announces the total before any file is read; a folder without charts reports 0 of 0.
    onProgress(0, total);
    const QHash<QString, ImportFolderEntryPtr> pictures = picturesByStem(listing);

    WatchedPtr<std::vector<Song>> bandSongs = m_repositories.songs().watchAll(bandId);
    // Only the first value of the watch is used, so songs added while the scan runs are not
    // compared.
    const std::vector<Song> library = co_await firstValue(std::move(bandSongs));
    // A later song of the same title key names the artist.
    QHash<QString, QString> libraryArtists;
    for (const Song &song : library)
        libraryArtists.insert(titleKey(song.title()), song.artist());

    // Title keys of the new songs found so far in this scan.
    QSet<QString> claimed;
    BatchImportScanResult result{.folderHadEntries = listing.folderHadEntries};
    for (const ImportFolderEntryPtr &chart : charts) {
        // Checked between files: a file being read is finished first, and the rows gathered up to
        // then are still returned.
        if (isCancelled())
            break;
        ScannedFile scanned = co_await scanFile(chart);
        if (scanned.readable) {
            const QString key = titleKey(scanned.fields.details.title);
            // The library is asked first, so a title found there is never claimed. Each file with
            // that title is then marked against the library and carries its artist.
            if (const auto library = libraryArtists.constFind(key); library != libraryArtists.constEnd()) {
                scanned.fields.kind = BatchImportRowKind::duplicate;
                scanned.fields.libraryArtist = *library;
            } else if (claimed.contains(key)) {
                // A repeat within the folder leaves libraryArtist unset, which tells it from a
                // library duplicate. With "Hello" and "hello" both absent from the library, the
                // first claims "hello" and the second lands here.
                scanned.fields.kind = BatchImportRowKind::duplicate;
            } else {
                claimed.insert(key);
            }
            // Looked up by the chart's file name, not its title; without a match the pointer stays
            // null.
            scanned.fields.artEntry = pictures.value(artStemKey(chart->name()));
        }
        result.rows.emplace_back(std::move(scanned.fields));
        onProgress(int(result.rows.size()), total);
    }
    co_return result;
}

/*
 * Measures how long the batch import review takes to answer a changed search text. Made-up rows go
 * into the real dialog on an app root, its panel is found by object name, and the timed loop sets
 * the search field's text and runs the waiting events. The dialog's task is held for the whole
 * run, and its commit callback returns an empty result, so nothing is imported.
 */
#include "fakes/virtual_clock.h"
#include "screens/library/adaptive_search_field.h"
#include "screens/library/batch_import_dialogs.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "support/started_task.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// A scanned file: the review reads its name only.
class BenchEntry final : public ImportFolderEntry {
public:
    explicit BenchEntry(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    Task<QByteArray> readBytes(qint64) const override { co_return QByteArray(); }

private:
    QString m_name;
};

std::vector<BatchImportRow> twoThousandRows()
{
    std::vector<BatchImportRow> rows;
    for (int i = 0; i < 2000; ++i) {
        BatchImportRow::Fields fields;
        fields.details.title = QStringLiteral("Song %1").arg(i);
        // The remainder makes rows share 37 artists: row 40 gets "Artist 3", the same as row 3.
        fields.details.artist = QStringLiteral("Artist %1").arg(i % 37);
        fields.entry = std::make_shared<BenchEntry>(QStringLiteral("song %1.cho").arg(i));
        fields.formatLabel = QStringLiteral("ChordPro");
        // Rows 0, 10, 20 and so on are duplicates, 200 of the 2,000, so the list mixes both kinds.
        fields.kind = i % 10 == 0 ? BatchImportRowKind::duplicate : BatchImportRowKind::newSong;
        if (fields.kind == BatchImportRowKind::duplicate)
            fields.libraryArtist = QString();
        rows.push_back(BatchImportRow(std::move(fields)));
    }
    return rows;
}

// One keystroke in the review dialog's search over 2,000 rows: the filter, the header and the
// list's rebuild, and the layout of the rows in view.
void BM_ReviewSearchKeystroke(benchmark::State &state)
{
    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root{clock};
    root.resize(1100, 760);
    root.show();
    StartedTask reviewing(showBatchImportReviewDialog(PickerHost{root.pages(), root.pages(), keys, clock}, QStringLiteral("The Band"),
                                                      twoThousandRows(), [](QSet<int>, BatchImportProgress) -> Task<BatchImportCommitResult> {
                                                          co_return BatchImportCommitResult{};
                                                      }));
    // Runs the events queued by showing the dialog before its panel is looked up, and keeps them
    // out of the first timed step.
    QApplication::processEvents();
    auto *panel = root.findChild<SearchListPickerPanel *>(QStringLiteral("batchImportReview"));
    QLineEdit *field = panel->searchField().lineEdit();
    // Neighbouring entries differ, also from the last back to the first, because QLineEdit signals
    // no change when it is given the text it already holds.
    const QStringList queries{QStringLiteral("s"), QStringLiteral("so"), QStringLiteral("song"), QStringLiteral("song 1"),
                              QStringLiteral("song 12"), QString()};
    int i = 0;
    for (auto _ : state) {
        field->setText(queries[i++ % queries.size()]);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ReviewSearchKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

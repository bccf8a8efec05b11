/*
 * Covers importing a folder of charts, first dialog by dialog and then as a whole flow. The dialog
 * tests pass their own scan and commit coroutines, hold them at a gate and call the captured
 * progress callback, so that each stage can be looked at while it lasts. The flow tests write real
 * files to a temporary folder, let the real scan and import run, and poll the event loop until the
 * expected dialog or the end of the flow is reached. Time in both comes from the fixture's clock,
 * which a test has to advance itself.
 */
#include "screens/library/batch_import_dialogs.h"

#include "fakes/fake_pdf_reader.h"
#include "fakes/recording_message_bar.h"
#include "import/pdf_import.h"
#include "library_screen_fixture.h"
#include "screens/library/adaptive_search_field.h"
#include "screens/library/tiles/art_list_row.h"
#include "support/gate.h"
#include "support/started_task.h"
#include "support/widget_grab.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;

// A scanned file: the review reads its name only.
class ScannedEntry final : public ImportFolderEntry {
public:
    explicit ScannedEntry(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    Task<QByteArray> readBytes(qint64) const override { co_return QByteArray(); }

private:
    QString m_name;
};

// Builds a row as a scan would report it. The file name is derived from the title, so "Fire" comes
// from "fire.cho". A skip reason is set for unreadable rows and a library artist for duplicates;
// new rows carry neither.
BatchImportRow scannedRow(const QString &title, BatchImportRowKind kind = BatchImportRowKind::newSong)
{
    BatchImportRow::Fields fields;
    fields.details.title = title;
    fields.entry = std::make_shared<ScannedEntry>(title.toLower() + QStringLiteral(".cho"));
    fields.formatLabel = QStringLiteral("ChordPro");
    fields.kind = kind;
    if (kind == BatchImportRowKind::unreadable)
        fields.skipReason = QStringLiteral("Not a text file");
    if (kind == BatchImportRowKind::duplicate)
        fields.libraryArtist = QStringLiteral("Old Crow");
    return BatchImportRow(std::move(fields));
}

class BatchImportDialogsTest : public LibraryScreenFixture {
protected:
    PickerHost host() { return PickerHost{pages(), pages(), keys, clock}; }
    // Null while no review is open. reviewButton() and rows() use the result unchecked, so a test
    // asserts that the review exists before calling them.
    SearchListPickerPanel *review() const { return root.findChild<SearchListPickerPanel *>(QStringLiteral("batchImportReview")); }
    QPushButton *reviewButton(const QString &name) const { return review()->findChild<QPushButton *>(name); }
    QLabel *scanText() const { return root.findChild<QLabel *>(QStringLiteral("scanProgress")); }

    // The listed rows' titles, "[x]" marking a ticked one.
    QStringList rows() const
    {
        QStringList shown;
        KeyboardListNavigator &list = review()->list();
        for (int i = 0; i < list.config().itemCount; ++i) {
            auto *row = qobject_cast<ArtListRow *>(list.itemWidget(i));
            // Items that are not song rows are left out, so a position in the returned list equals
            // the item's index only while no such item comes before it.
            if (row == nullptr)
                continue;
            QString text = row->titleLabel()->text();
            if (row->findChild<QCheckBox *>()->isChecked())
                text += QStringLiteral(" [x]");
            shown << text;
        }
        return shown;
    }

    void typeSearch(const QString &text)
    {
        QLineEdit *field = review()->searchField().lineEdit();
        field->setFocus();
        QTest::keyClicks(field, text);
        settle();
        // Work timed on the fixture's clock does not come due by itself. The first settle handles
        // the typed keys, the step of 500 ms lets a delayed filter run, and the second settle lets
        // the list rebuild before its rows are read.
        clock.advance(500ms);
        settle();
    }
};

TEST_F(BatchImportDialogsTest, AQuickScanShowsNoDialogAndASlowOneShowsItsProgress)
{
    auto quick = StartedTask(runWithScanBusyDialog(host(), firstPage, [](BatchImportProgress, std::function<bool()>) -> Task<BatchImportScanResult> {
        co_return BatchImportScanResult{{scannedRow(QStringLiteral("Fast"))}, true};
    }));
    // The scan has finished before the clock moves. Passing the 300 ms mark afterwards must not
    // bring up a progress dialog for work that is already done.
    clock.advance(400ms);
    settle();
    ASSERT_TRUE(quick.done());
    EXPECT_EQ((*quick.value())->rows.size(), 1u);
    EXPECT_EQ(scanText(), nullptr);

    Gate scanned;
    BatchImportProgress told;
    auto slow = StartedTask(runWithScanBusyDialog(host(), firstPage, [&](BatchImportProgress progress, std::function<bool()>) -> Task<BatchImportScanResult> {
        // Keeps the callback so that the test can report progress itself while the scan waits at
        // the gate.
        told = progress;
        co_await scanned;
        co_return BatchImportScanResult{};
    }));
    // Checks both sides of the delay: nothing at 299 ms, the dialog at 300 ms. Until progress is
    // reported it shows a general text, and told(3, 40) then changes it to the count.
    clock.advance(299ms);
    settle();
    EXPECT_EQ(scanText(), nullptr);
    clock.advance(1ms);
    settle();
    ASSERT_NE(scanText(), nullptr);
    EXPECT_EQ(scanText()->text(), QStringLiteral("Scanning folder..."));
    told(3, 40);
    EXPECT_EQ(scanText()->text(), QStringLiteral("Reading 3 of 40..."));
    scanned.release();
    settle();
    ASSERT_TRUE(slow.done());
    EXPECT_TRUE(slow.value()->has_value());
    EXPECT_EQ(scanText(), nullptr);
}

TEST_F(BatchImportDialogsTest, CancellingTheScanDialogStopsTheScanAndAnswersNothing)
{
    Gate scanned;
    std::function<bool()> cancelled;
    auto scan = StartedTask(runWithScanBusyDialog(host(), firstPage, [&](BatchImportProgress, std::function<bool()> isCancelled) -> Task<BatchImportScanResult> {
        cancelled = isCancelled;
        co_await scanned;
        co_return BatchImportScanResult{{scannedRow(QStringLiteral("Late"))}, true};
    }));
    clock.advance(300ms);
    settle();
    ASSERT_NE(scanText(), nullptr);
    // Cancelling closes the dialog at once, though the scan is still held at the gate. The scan
    // learns of it through the isCancelled function it was given, which answers true from here on.
    press(Qt::Key_Escape);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(scanText(), nullptr);
    scanned.release();
    settle();
    ASSERT_TRUE(scan.done());
    // The scan did return a row after the gate opened, but the user had cancelled, so the result
    // is dropped and the answer stays empty.
    EXPECT_FALSE(scan.value()->has_value());
}

TEST_F(BatchImportDialogsTest, TheReviewTicksNewRowsNeverUnreadableOnesAndSelectsOnlyWhatTheSearchShows)
{
    std::vector<BatchImportRow> scanned{scannedRow(QStringLiteral("Wagon Wheel")), scannedRow(QStringLiteral("Jolene"), BatchImportRowKind::duplicate),
                                        scannedRow(QStringLiteral("Fire"), BatchImportRowKind::unreadable),
                                        scannedRow(QStringLiteral("Wagon Road"), BatchImportRowKind::duplicate)};
    auto reviewing = StartedTask(showBatchImportReviewDialog(host(), QStringLiteral("The Band"), scanned,
                                                           [](QSet<int>, BatchImportProgress) -> Task<BatchImportCommitResult> {
                                                               co_return BatchImportCommitResult{};
                                                           }));
    settle();
    ASSERT_NE(review(), nullptr);
    // Ticked at the start is the new row alone: duplicates can be ticked by hand, the unreadable
    // one cannot. That gives "Import 1 song", while the counts line covers all four scanned rows
    // as 1 + 2 + 1.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Wagon Wheel [x]"), QStringLiteral("Jolene"), QStringLiteral("Fire"), QStringLiteral("Wagon Road")}));
    EXPECT_EQ(reviewButton(QStringLiteral("confirmButton"))->text(), QStringLiteral("Import 1 song"));
    EXPECT_EQ(review()->findChild<QLabel *>(QStringLiteral("countsLine"))->text(), QStringLiteral("1 new · 2 already in library · 1 unreadable"));
    root.resize(1100, 760);
    settle();
    saveWidgetGrab(root, QStringLiteral("batch_import_review_wide"));

    // A click on the unreadable row's box changes nothing.
    review()->list().itemWidget(2)->findChild<QCheckBox *>()->click();
    settle();
    EXPECT_EQ(rows()[2], QStringLiteral("Fire"));

    // The filter leaves scan rows 0 and 3, now at list positions 0 and 1. Ctrl+A ticks what is
    // listed, so "Wagon Road" joins "Wagon Wheel" and the hidden "Jolene" stays out, which makes 2
    // songs. The counts line still describes the whole scan.
    typeSearch(QStringLiteral("wagon"));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Wagon Wheel [x]"), QStringLiteral("Wagon Road [x]")}));
    EXPECT_EQ(reviewButton(QStringLiteral("confirmButton"))->text(), QStringLiteral("Import 2 songs"));
    EXPECT_EQ(review()->findChild<QLabel *>(QStringLiteral("countsLine"))->text(), QStringLiteral("1 new · 2 already in library · 1 unreadable"));
    // A row kept across the search unticks its own file.
    review()->list().itemWidget(1)->findChild<QCheckBox *>()->click();
    // List position 1 is scan row 3 here. Had the click used the position as the scan index, it
    // would have changed "Jolene" and left "Wagon Road" ticked.
    settle();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Wagon Wheel [x]"), QStringLiteral("Wagon Road")}));

    // A single Escape closes the review even with text in its search field, and the answer is
    // empty because nothing was imported.
    press(Qt::Key_Escape);
    ASSERT_TRUE(reviewing.done());
    EXPECT_FALSE(reviewing.value()->has_value());
}

TEST_F(BatchImportDialogsTest, WhileImportingNothingClosesTheReview)
{
    std::vector<BatchImportRow> scanned;
    for (const char *title : {"One", "Two", "Three", "Four", "Five"})
        scanned.push_back(scannedRow(QString::fromUtf8(title)));
    Gate committed;
    BatchImportProgress told;
    QSet<int> chosen;
    auto reviewing = StartedTask(showBatchImportReviewDialog(host(), QStringLiteral("The Band"), scanned,
                                                           [&](QSet<int> rows, BatchImportProgress progress) -> Task<BatchImportCommitResult> {
                                                               chosen = rows;
                                                               told = progress;
                                                               co_await committed;
                                                               co_return BatchImportCommitResult{4, {}};
                                                           }));
    settle();
    // All five rows are new and so already ticked; Ctrl+Return commits them without further
    // clicks. The commit then waits at the gate, which keeps the review in its importing state for
    // the checks below.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(chosen.size(), 5);
    told(2, 5);
    EXPECT_EQ(reviewButton(QStringLiteral("confirmButton"))->text(), QStringLiteral("Importing 2 of 5..."));
    EXPECT_FALSE(reviewButton(QStringLiteral("confirmButton"))->isEnabled());
    EXPECT_FALSE(reviewButton(QStringLiteral("cancelButton"))->isEnabled());
    // Three ways to interfere with a running import: Escape, selecting all, and a click outside
    // the dialog. Closing here would leave the import running with nobody to receive its result.
    press(Qt::Key_Escape);
    press(Qt::Key_A, Qt::ControlModifier);
    clickBarrier();
    EXPECT_FALSE(reviewing.done());
    EXPECT_NE(review(), nullptr);

    committed.release();
    settle();
    ASSERT_TRUE(reviewing.done());
    ASSERT_TRUE(reviewing.value()->has_value());
    // The answer is the commit's own result. It reports 4 although 5 rows were chosen, so a count
    // taken from the selection would fail here.
    EXPECT_EQ((*reviewing.value())->imported, 4);
}

// The whole flow over a folder on disk.
class BatchImportFlowTest : public BatchImportDialogsTest {
protected:
    QTemporaryDir folder;
    FakePdfReader pdfReader{{}};
    PdfChartTextExtractor pdfText{pdfReader, clock};
    // These members are built in order of declaration: the path is copied from the folder, and the
    // import refers to the text extractor, which refers to the reader. Moving one above what it
    // uses would hand over an object that is not built yet.
    FolderBatchImport folderImport{repositories, [path = folder.path()]() -> Task<QString> { co_return path; }, pdfText, clock};

    void write(const QString &name, const QByteArray &bytes)
    {
        // The file is closed when this object goes out of scope, so the bytes are on disk by the
        // time the method returns and a scan can be started.
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    StartedTask<void> run(const QString &picked = QString())
    {
        return run(root.messages(), firstPage, picked);
    }
    StartedTask<void> run(MessageBarHost &messages, QWidget *context, const QString &picked = QString())
    {
        // The folder choice is set before the flow starts, because the flow asks for it while
        // running. An empty argument means the test's own folder; another path lets a test pick
        // one that does not exist.
        directories.choice = picked.isEmpty() ? folder.path() : picked;
        return StartedTask(plainTask(showBatchImportDialog(context, BatchImportDialogServices{host(), messages, directories, folderImport},
                                                         QStringLiteral("band-1"), QStringLiteral("The Band"), kLocalUser)));
    }
};

TEST_F(BatchImportFlowTest, AFolderOfPicturesHasNoChartsToImport)
{
    write(QStringLiteral("cover.jpg"), "jpeg");
    auto flow = run();
    // The scan works on a real folder, so the test polls until the message appears instead of
    // expecting it after a single settle.
    ASSERT_TRUE(processEventsUntil([this] { return root.findChild<QLabel *>(QStringLiteral("noChartsMessage")) != nullptr; }));
    EXPECT_TRUE(root.findChild<QLabel *>(QStringLiteral("noChartsMessage"))
                    ->text()
                    .contains(QStringLiteral("Supported: .cho, .chopro, .chordpro, .crd, .pro, .onsong, .txt, .pdf.")));
    const QList<QLabel *> labels = root.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) { return label->text() == u"No chart files found"; }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return flow.done(); }));
}

TEST_F(BatchImportFlowTest, AFailingScanSaysImportFailedWithTheError)
{
    // "gone" is never created inside the temporary folder, so listing it fails. The error has to
    // end the flow with a message and without a review.
    auto flow = run(folder.filePath(QStringLiteral("gone")));
    ASSERT_TRUE(processEventsUntil([&] {
        // The clock moves on with each poll, so that anything timed on it can come due while the
        // flow waits.
        clock.advance(50ms);
        return flow.done();
    }));
    const QString message = root.messages().currentText();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Import failed: Couldn't list the folder "))) << message.toStdString();
    EXPECT_EQ(review(), nullptr);
}

TEST_F(BatchImportFlowTest, ImportedSongsAreCountedInTheClosingMessage)
{
    write(QStringLiteral("one.cho"), "{title: One}\n[G]la");
    write(QStringLiteral("two.cho"), "{title: Two}\n[C]lo");
    auto flow = run();
    ASSERT_TRUE(processEventsUntil([this] { clock.advance(50ms); return review() != nullptr; }));
    settle();
    EXPECT_EQ(reviewButton(QStringLiteral("confirmButton"))->text(), QStringLiteral("Import 2 songs"));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return flow.done(); }));
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("Imported 2 songs"));
}

// The page the import was started from closes, its message bar with it, while the review is
// open: the import the review still runs goes on to its end, and the flow ends with its page,
// telling nothing to the freed bar.
TEST_F(BatchImportFlowTest, ThePageClosingWhileTheImportRunsEndsItQuietly)
{
    write(QStringLiteral("one.cho"), "{title: One}\n[G]la");
    // Held by pointer so that the test can free the bar while the flow still has a reference to
    // it.
    auto messages = std::make_unique<RecordingMessageBar>();
    QWidget *library = page(QStringLiteral("library"));
    pushPage(library);
    auto flow = run(*messages, library);
    ASSERT_TRUE(processEventsUntil([this] { clock.advance(50ms); return review() != nullptr; }));
    pages().remove(library);
    messages.reset();
    settle();
    // The review is still there after its page was removed, so it does not live inside that page,
    // and its import can still be started.
    ASSERT_NE(review(), nullptr);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return flow.done(); }));
    // The flow ends with an exception that says its owner has gone, not with a normal return. This
    // is what keeps it from reporting to the freed bar.
    EXPECT_THROW(std::rethrow_exception(flow.error()), OwnerGone);
    settle();
    EXPECT_EQ(review(), nullptr) << "the import ran to its end";
}

} // namespace

/*
 * Runs chart files from a temporary folder through the import into a new song's editor, and
 * pictures through the staging of artwork. The fixture supplies the PDF extraction and the
 * re-encoding of pictures as callbacks that also record what they are given. The tests then read
 * the outcome from the shared SongEditState, the collected messages and those records. Extraction
 * may yield text, report a missing text layer or fail in another way, and each leads to its own
 * result. The last test works without the fixture and uses gates to decide which of two pictures
 * finishes first.
 */
#include "screen_models/editor/song_file_import.h"

#include "common/async/fire_and_forget.h"
#include "fakes/fake_metadata_services.h"
#include "import/batch_import.h"
#include "import/pdf_no_text_layer_exception.h"
#include "screen_models/editor/song_edit_import.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A new song's editor importing files from a temporary folder.
struct FileImportFixture {
    // Members are built in the order they are declared below, not in the order written here. The
    // fakes and the state must stay declared before the import, which is given all of them.
    FileImportFixture()
        : state(std::make_shared<SongEditState>(std::nullopt)),
          import(std::make_shared<SongEditImport>(state, SongEditImport::Services{spotify, youtube, [] {}}))
    {
    }

    // The callbacks capture this, so the fixture has to outlive the tasks started with them.
    SongFileImportServices services()
    {
        ArtStagingServices art{[this](QByteArray bytes) -> Task<QByteArray> {
                                   reencoded << bytes;
                                   // The prefix lets a test tell a re-encoded picture from the
                                   // bytes of the file.
                                   co_return QByteArray("jpeg:") + bytes;
                               },
                               [this](const QString &message) { messages << message; }, [] {}};
        return {[this](QByteArray, std::function<bool()> isCancelled) -> Task<QString> {
                    // Keeps the query after the extraction has ended, so that a test can ask it
                    // again once the import is gone.
                    extractionCancelled = std::move(isCancelled);
                    if (pdfFailure)
                        std::rethrow_exception(pdfFailure);
                    co_return pdfText;
                },
                [this](const QString &message) { messages << message; }, art};
    }

    // The file closes, and so is flushed, when the function returns. The importer therefore finds
    // it complete under the returned path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    void importFile(const QString &path)
    {
        // The snapshot is taken before the import begins, so it holds the form as it was before
        // the file touched it.
        awaitTask(importChartFile(import, services(), path, std::make_shared<const SongFormSnapshot>(state->formSnapshot())));
    }
    QString chip() const { return state->status ? state->status->message : QString(); }

    QTemporaryDir dir;
    FakeSpotifyMetadataService spotify;
    FakeYoutubeMetadataService youtube;
    std::shared_ptr<SongEditState> state;
    std::shared_ptr<SongEditImport> import;
    QString pdfText = QStringLiteral("{title: From PDF}\n[G]Words");
    std::exception_ptr pdfFailure;
    std::function<bool()> extractionCancelled;
    QStringList messages;
    QList<QByteArray> reencoded;
};

TEST(SongFileImport, AScannedPdfIsKeptAsTheChartNamedAfterItsFileUntilUndone)
{
    FileImportFixture f;
    // This one kind of failure is no error for the user: the PDF itself becomes the chart, and the
    // title is the file name without its extension, here in capitals.
    f.pdfFailure = std::make_exception_ptr(PdfNoTextLayerException::noTextLayer());
    f.state->form.artist = QStringLiteral("Typed");
    f.importFile(f.write(QStringLiteral("Scanned Song.PDF"), "%PDF-1.4 pixels"));
    EXPECT_EQ(f.chip(), QStringLiteral("Kept as PDF - stays on this device"));
    EXPECT_EQ(f.state->form.title, QStringLiteral("Scanned Song"));
    ASSERT_TRUE(f.state->stagedPdf);
    EXPECT_EQ(f.state->stagedPdf->name, QStringLiteral("Scanned Song.PDF"));

    // Undoing clears the status that holds this very callback, so nothing may be read from the
    // status after the call.
    f.state->status->undo();
    EXPECT_FALSE(f.state->stagedPdf);
    EXPECT_EQ(f.state->form.title, QStringLiteral("Scanned Song")) << "the file's title stays";
    EXPECT_EQ(f.state->form.artist, QStringLiteral("Typed"));
    EXPECT_FALSE(f.state->status);
}

TEST(SongFileImport, APdfWithTextIsConvertedAndOffersToKeepThePdf)
{
    FileImportFixture f;
    f.importFile(f.write(QStringLiteral("chart.pdf"), "%PDF-1.4 text"));
    EXPECT_EQ(f.chip(), QStringLiteral("Converted from PDF"));
    EXPECT_TRUE(f.state->status->keepAsPdf);
    // The title directive in the extracted text decides here, not the file name, which would have
    // given "chart".
    EXPECT_EQ(f.state->form.title, QStringLiteral("From PDF"));
}

TEST(SongFileImport, AFailedExtractionPutsTheFormBackAndSaysSo)
{
    FileImportFixture f;
    f.state->form.chordproBody = QStringLiteral("kept");
    const SongFormSnapshot snapshot = f.state->formSnapshot();
    // Any ordinary exception takes the path of a real failure: a message naming the file and no
    // staged PDF.
    f.pdfFailure = std::make_exception_ptr(std::runtime_error("poppler broke"));
    f.importFile(f.write(QStringLiteral("broken.pdf"), "%PDF"));
    EXPECT_EQ(f.messages, QStringList{QStringLiteral("Couldn't import \"broken.pdf\".")});
    EXPECT_EQ(f.state->form.chordproBody, snapshot.form.chordproBody);
    EXPECT_FALSE(f.state->stagedPdf);
}

TEST(SongFileImport, ClosingThePageStopsTheReadingOfAPdfsPages)
{
    FileImportFixture f;
    f.importFile(f.write(QStringLiteral("chart.pdf"), "%PDF-1.4 text"));
    ASSERT_TRUE(f.extractionCancelled);
    EXPECT_FALSE(f.extractionCancelled()) << "the page is open";
    // Dropping the fixture's pointer is what closing the page amounts to here. The query has to
    // notice it without keeping the import alive itself.
    f.import.reset();
    EXPECT_TRUE(f.extractionCancelled()) << "the page closed";
}

TEST(SongFileImport, BinaryTextAndOversizedFilesChangeNothing)
{
    FileImportFixture f;
    // The length must be given because the data begins with a zero byte, at which a plain string
    // would end. Three control bytes, a blank and six letters make 10.
    f.importFile(f.write(QStringLiteral("song.txt"), QByteArray("\x00\x01\x02 binary", 10)));
    EXPECT_EQ(f.messages, QStringList{QStringLiteral("Not a text file")});
    EXPECT_EQ(f.state->form.chordproBody, QString());

    f.messages.clear();
    const QString big = f.write(QStringLiteral("big.cho"), QByteArray());
    // One byte over the limit is the smallest size that is too large. Resizing gets there without
    // building the content in memory.
    QFile(big).resize(FolderBatchImport::chartFileReadLimit + 1);
    f.importFile(big);
    EXPECT_EQ(f.messages, QStringList{QStringLiteral("\"big.cho\" is too large to import.")});
    EXPECT_EQ(f.state->form.chordproBody, QString());
}

TEST(SongFileImport, APictureOfTheSameNameBesideTheChartBecomesTheArtwork)
{
    FileImportFixture f;
    QDir(f.dir.path()).mkdir(QStringLiteral("ride.png")); // a folder is no picture
    f.write(QStringLiteral("other.jpg"), "other");
    // The name matches "ride" although it differs in case and has blanks around it, so both are
    // ignored in the comparison.
    f.write(QStringLiteral(" RIDE .JPEG"), "picture");
    f.importFile(f.write(QStringLiteral("ride.cho"), "{title: Ride}\n[G]On"));
    // The picture may still be on its way when the import's task has ended, so events are
    // processed until it arrives.
    ASSERT_TRUE(processEventsUntil([&] { return f.state->stagedArtwork.has_value(); }));
    EXPECT_EQ(f.state->stagedArtwork->name, QStringLiteral(" RIDE .JPEG"));
    EXPECT_EQ(f.state->stagedArtwork->bytes, QByteArray("jpeg:picture"));
    EXPECT_EQ(f.state->form.title, QStringLiteral("Ride"));

    // Artwork staged already stays.
    f.state->stagedArtwork = StagedFile{QByteArray("chosen"), QStringLiteral("chosen.png")};
    f.importFile(f.dir.filePath(QStringLiteral("ride.cho")));
    EXPECT_EQ(f.state->stagedArtwork->name, QStringLiteral("chosen.png"));
}

TEST(ArtStaging, OfTwoQuickPicksTheSecondIsStagedWhicheverEndsFirst)
{
    auto state = std::make_shared<SongEditState>(std::nullopt);
    Gate first;
    Gate second;
    QStringList messages;
    ArtStagingServices services{[&](QByteArray bytes) -> Task<QByteArray> {
                                    // Copies of a gate share their state, so releasing the outer
                                    // gate resumes the task waiting on its copy.
                                    Gate gate = bytes == "one" ? first : second;
                                    co_await gate;
                                    if (bytes == "bad")
                                        throw std::runtime_error("not a picture");
                                    co_return bytes;
                                },
                                [&](const QString &message) { messages << message; }, [] {}};
    fireAndForget(stageSongArt(state, services, QStringLiteral("one.png"), "one"));
    fireAndForget(stageSongArt(state, services, QStringLiteral("two.png"), "two"));
    // The second pick finishes first and the first one last. The late result must not replace the
    // newer choice.
    second.release();
    first.release();
    ASSERT_TRUE(state->stagedArtwork);
    EXPECT_EQ(state->stagedArtwork->name, QStringLiteral("two.png"));

    Gate third;
    // The old gate is already open. Bytes other than "one" wait on second, so it needs a closed
    // gate for the next pick.
    second = third;
    fireAndForget(stageSongArt(state, services, QStringLiteral("bad.gif"), "bad"));
    third.release();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Couldn't read \"bad.gif\" as an image - artwork unchanged.")});
    EXPECT_EQ(state->stagedArtwork->name, QStringLiteral("two.png"));
}

} // namespace

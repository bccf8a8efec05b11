#pragma once

#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "import/batch_import.h"
#include "screens/library/search_list_picker_dialog.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class DirectoryDialog;
class MessageBarHost;

// A folder scan as the busy dialog runs it: told its progress, asking whether to stop.
using BatchImportScan = std::function<Task<BatchImportScanResult>(BatchImportProgress onProgress, std::function<bool()> isCancelled)>;
// The commit of the ticked rows, told its progress.
using BatchImportAction = std::function<Task<BatchImportCommitResult>(QSet<int> chosen, BatchImportProgress onProgress)>;

struct BatchImportDialogServices {
    PickerHost host;
    // Taken at the start, so the closing messages show whatever the screen has become.
    MessageBarHost &messages;
    DirectoryDialog &directories;
    FolderBatchImport &folderImport;
};

// Imports the chart files directly inside a folder the user picks into the band: the scan (with
// its dialog when slow), the review of the found files, the import of the ticked ones and its
// report. Ends quietly when the user cancels, and with the calling screen, `context`, when it goes.
// Never fails.
OwnedTask<> showBatchImportDialog(QWidget *context, BatchImportDialogServices services, QString bandId, QString bandName, QString userId);

// Runs the scan; when it has not ended within 300 ms, shows "Scanning folder..." and then
// "Reading <done> of <total>..." with a Cancel button, which stops the scan cooperatively. The
// scan's result, none when cancelled; its failure is passed on.
Task<std::optional<BatchImportScanResult>> runWithScanBusyDialog(PickerHost host, QPointer<QWidget> context, BatchImportScan scan);

// The review of a scan: "Import into <band>", a search over title, artist and file name, the
// counts line, a tick per row (new songs ticked; unreadable rows never), and the import of the
// ticked rows, during which the dialog cannot be closed. The commit's result, none when cancelled.
Task<std::optional<BatchImportCommitResult>> showBatchImportReviewDialog(PickerHost host, QString bandName,
                                                                         std::vector<BatchImportRow> rows, BatchImportAction import);

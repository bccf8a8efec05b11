#pragma once

#include "common/async/task.h"
#include "import/directory_dialog.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

class FileDialogPlatform;
class MessageBarHost;
class QObject;

// A file the user picked, with its bytes when they were asked for.
struct PickedFile {
    QString path;
    QString name;
    std::optional<QByteArray> bytes;
};

// The file dialogs of the whole application, one at a time: while one is open, another answers
// none at once. A dialog that fails is reported as a non-fatal error and shows "Couldn't open the
// file dialog (<code>)." (or without the code), and answers none; the next one opens normally.
class FileDialogs final : public DirectoryDialog {
public:
    using ReportNonFatal = std::function<void(const std::exception_ptr &error, const QString &stack)>;

    FileDialogs(FileDialogPlatform &platform, MessageBarHost &messages, ReportNonFatal reportNonFatal);

    // One file of the given extensions; with `withData` its bytes come along.
    Task<std::optional<PickedFile>> pickFiles(QObject *context, QStringList allowedExtensions, bool withData = false);
    Task<std::optional<QString>> saveFile(QObject *context, QStringList allowedExtensions, QString dialogTitle, QString fileName);
    Task<std::optional<QString>> getDirectoryPath(QObject *context) override;
    // Asks where to save and writes the bytes there through a temporary file renamed over the
    // target, so a failed write leaves an existing file whole. Answers the path written (which the
    // user may have renamed); none when cancelled (silently) or when the write failed ("Couldn't
    // save the file.").
    Task<std::optional<QString>> exportBytes(QObject *context, QStringList allowedExtensions, QByteArray bytes,
                                             QString dialogTitle, QString fileName);

    bool isDialogOpen() const { return m_open; }

private:
    template<typename T>
    Task<std::optional<T>> guard(QPointer<QObject> context, std::function<Task<std::optional<T>>()> dialog);
    void reportFailure(const QPointer<QObject> &context, const QString &message);

    FileDialogPlatform &m_platform;
    MessageBarHost &m_messages;
    ReportNonFatal m_reportNonFatal;
    bool m_open = false;
};

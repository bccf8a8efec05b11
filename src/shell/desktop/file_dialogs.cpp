/*
 * Shows one file dialog at a time and turns its failures into a message and an empty answer. The
 * public calls wrap a platform dialog in guard, which refuses a second dialog, reports exceptions
 * and shows the message only while the calling object still exists. An export first asks for a
 * path this way and writes the bytes once the dialog is done. Callers get the same empty answer
 * for a cancel, a refusal and a reported failure.
 */
#include "shell/desktop/file_dialogs.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "shell/desktop/file_dialog_platform.h"
#include "shell/keyboard/message_bar_host.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

// Null for a destroyed context or one that is not a widget; the dialog then gets no parent.
QWidget *widgetOf(const QPointer<QObject> &context)
{
    return qobject_cast<QWidget *>(context.data());
}

// Clears the open mark however the dialog ends.
struct OpenMark {
    bool &open;
    explicit OpenMark(bool &flag) : open(flag) { open = true; }
    ~OpenMark() { open = false; }
    OpenMark(const OpenMark &) = delete;
    OpenMark &operator=(const OpenMark &) = delete;
};

} // namespace

FileDialogs::FileDialogs(FileDialogPlatform &platform, MessageBarHost &messages, ReportNonFatal reportNonFatal)
    : m_platform(platform), m_messages(messages), m_reportNonFatal(std::move(reportNonFatal))
{
}

// The context and the function are taken by value, so both live in the coroutine's frame; a lambda
// that is itself a coroutine needs its captures alive until it ends.
template<typename T>
Task<std::optional<T>> FileDialogs::guard(QPointer<QObject> context, std::function<Task<std::optional<T>>()> dialog)
{
    if (m_open)
        co_return std::nullopt;
    // Set until this coroutine ends, so reading a picked file's bytes still counts as an open
    // dialog.
    OpenMark mark(m_open);
    QString message;
    try {
        co_return co_await dialog();
    } catch (const PlatformError &error) {
        message = QStringLiteral("Couldn't open the file dialog (") + error.errorCode() + QStringLiteral(").");
        if (m_reportNonFatal)
            m_reportNonFatal(std::current_exception(), QString());
    } catch (...) {
        message = QStringLiteral("Couldn't open the file dialog.");
        if (m_reportNonFatal)
            m_reportNonFatal(std::current_exception(), QString());
    }
    reportFailure(context, message);
    co_return std::nullopt;
}

void FileDialogs::reportFailure(const QPointer<QObject> &context, const QString &message)
{
    if (context)
        showValidationMessage(m_messages, message);
}

Task<std::optional<PickedFile>> FileDialogs::pickFiles(QObject *context, QStringList allowedExtensions, bool withData)
{
    QPointer<QObject> guarded(context);
    return guard<PickedFile>(guarded, [this, guarded, allowedExtensions, withData]() -> Task<std::optional<PickedFile>> {
        const std::optional<QString> path = co_await m_platform.openFile(widgetOf(guarded), allowedExtensions);
        if (!path)
            co_return std::nullopt;
        PickedFile picked{*path, QFileInfo(*path).fileName(), std::nullopt};
        // Without withData the bytes stay unset, while an empty file read with it gives an empty
        // array. A file that cannot be opened throws into guard's catch-all.
        if (withData) {
            QFile file(*path);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("the picked file could not be read");
            picked.bytes = file.readAll();
        }
        co_return picked;
    });
}

Task<std::optional<QString>> FileDialogs::saveFile(QObject *context, QStringList allowedExtensions, QString dialogTitle,
                                                   QString fileName)
{
    QPointer<QObject> guarded(context);
    return guard<QString>(guarded, [this, guarded, allowedExtensions, dialogTitle, fileName] {
        return m_platform.saveFile(widgetOf(guarded), dialogTitle, fileName, allowedExtensions);
    });
}

Task<std::optional<QString>> FileDialogs::getDirectoryPath(QObject *context)
{
    QPointer<QObject> guarded(context);
    return guard<QString>(guarded, [this, guarded] { return m_platform.directory(widgetOf(guarded)); });
}

// An empty path returns without a message, since guard has already shown one if the dialog failed.
// Only a StateError from the write is reported here; another exception reaches the caller.
Task<std::optional<QString>> FileDialogs::exportBytes(QObject *context, QStringList allowedExtensions, QByteArray bytes,
                                                     QString dialogTitle, QString fileName)
{
    QPointer<QObject> guarded(context);
    const std::optional<QString> path = co_await saveFile(context, allowedExtensions, dialogTitle, fileName);
    if (!path)
        co_return std::nullopt;
    try {
        writeFileAtomically(*path, bytes);
        co_return path;
    } catch (const StateError &) {
        if (m_reportNonFatal)
            m_reportNonFatal(std::current_exception(), QString());
    }
    reportFailure(guarded, QStringLiteral("Couldn't save the file."));
    co_return std::nullopt;
}

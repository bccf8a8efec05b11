#include "shell/desktop/file_dialog_platform.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace {

QString nameFilter(const QStringList &extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("Files (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

// The window under the dialog gets the keys back, on the widget that had them. The desktop's
// focus may come back while a popup of the dialog (its file name completer) is still open, and
// Qt then leaves the window without keys until it is activated anew.
void giveKeysBack(QWidget *window, const QPointer<QWidget> &focused)
{
    if (window == nullptr)
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (focused && focused->window() == window)
        focused->setFocus(Qt::OtherFocusReason);
}

// Shows the dialog and answers its first chosen path once it closes.
Task<std::optional<QString>> runDialog(QFileDialog *dialog)
{
    QPointer<QFileDialog> guarded(dialog);
    const QPointer<QWidget> window(dialog->parentWidget());
    const QPointer<QWidget> focused(QApplication::focusWidget());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    std::optional<QString> chosen;
    if (guarded && result == QDialog::Accepted && !guarded->selectedFiles().isEmpty())
        chosen = guarded->selectedFiles().constFirst();
    if (guarded)
        guarded->deleteLater();
    giveKeysBack(window, focused);
    co_return chosen;
}

QWidget *windowOf(QWidget *parent)
{
    return parent ? parent->window() : nullptr;
}

} // namespace

Task<std::optional<QString>> QtFileDialogPlatform::openFile(QWidget *parent, QStringList allowedExtensions)
{
    auto *dialog = new QFileDialog(windowOf(parent));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(allowedExtensions));
    return runDialog(dialog);
}

Task<std::optional<QString>> QtFileDialogPlatform::saveFile(QWidget *parent, QString title, QString fileName,
                                                           QStringList allowedExtensions)
{
    auto *dialog = new QFileDialog(windowOf(parent), title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(nameFilter(allowedExtensions));
    dialog->selectFile(fileName);
    return runDialog(dialog);
}

Task<std::optional<QString>> QtFileDialogPlatform::directory(QWidget *parent)
{
    auto *dialog = new QFileDialog(windowOf(parent));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return runDialog(dialog);
}

#pragma once

#include "common/async/task.h"
#include "shell/analytics/coded_error.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class QWidget;

// A failure of the system's dialog service, with its code ("ENOENT").
class PlatformError : public std::runtime_error, public CodedError {
public:
    PlatformError(QString code, const QString &message) : std::runtime_error(message.toStdString()), m_code(std::move(code)) {}
    QString errorCode() const override { return m_code; }

private:
    QString m_code;
};

// The system's open, save and folder dialogs; each answers the chosen path, or none when the user
// cancels. Tests replace it.
class FileDialogPlatform {
public:
    virtual ~FileDialogPlatform() = default;
    virtual Task<std::optional<QString>> openFile(QWidget *parent, QStringList allowedExtensions) = 0;
    virtual Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString fileName, QStringList allowedExtensions) = 0;
    virtual Task<std::optional<QString>> directory(QWidget *parent) = 0;
};

// The dialogs as QFileDialog shows them, window-modal and without a nested event loop.
class QtFileDialogPlatform final : public FileDialogPlatform {
public:
    Task<std::optional<QString>> openFile(QWidget *parent, QStringList allowedExtensions) override;
    Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString fileName, QStringList allowedExtensions) override;
    Task<std::optional<QString>> directory(QWidget *parent) override;
};

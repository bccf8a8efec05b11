#pragma once

#include "shell/desktop/file_dialog_platform.h"

#include <QFuture>
#include <QPromise>
#include <exception>
#include <memory>
#include <qcoro/qcorofuture.h>

// File dialogs that answer a prepared path at once, fail as told, or stay open until the test
// closes them; they count how often they were shown.
class FakeFileDialogPlatform final : public FileDialogPlatform {
public:
    Task<std::optional<QString>> openFile(QWidget *, QStringList extensions) override
    {
        lastExtensions = extensions;
        return show();
    }
    Task<std::optional<QString>> saveFile(QWidget *, QString title, QString fileName, QStringList extensions) override
    {
        lastTitle = title;
        lastFileName = fileName;
        lastExtensions = extensions;
        return show();
    }
    Task<std::optional<QString>> directory(QWidget *) override { return show(); }

    // The next dialog stays open until closeWith.
    void holdNextOpen()
    {
        m_held = std::make_shared<QPromise<std::optional<QString>>>();
        m_held->start();
        m_holdNext = true;
    }
    void closeWith(std::optional<QString> path)
    {
        m_held->addResult(path);
        m_held->finish();
    }

    std::optional<QString> answer;
    std::exception_ptr failure; // thrown by the next dialog, once
    int shown = 0;
    QString lastTitle;
    QString lastFileName;
    QStringList lastExtensions;

private:
    Task<std::optional<QString>> show()
    {
        ++shown;
        if (auto failing = std::exchange(failure, nullptr))
            std::rethrow_exception(failing);
        if (std::exchange(m_holdNext, false)) {
            const auto held = m_held;
            co_return co_await held->future();
        }
        co_return std::optional<QString>(answer); // a copy: QCoro moves from a returned lvalue
    }

    std::shared_ptr<QPromise<std::optional<QString>>> m_held;
    bool m_holdNext = false;
};

// Entry point of the application library: the host calls stagequire_app_start once,
// after it created QApplication and the main window.

#include "app_entry.h"

#include <QLabel>
#include <QMainWindow>

extern "C" __attribute__((visibility("default"))) int stagequire_app_start(AppHost *host)
{
    if (host == nullptr || host->window == nullptr)
        return 1;
    auto *title = new QLabel(QStringLiteral("StageQuire"), host->window);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(28);
    title->setFont(font);
    host->window->setCentralWidget(title);
    host->window->setWindowTitle(QStringLiteral("StageQuire"));
    return 0;
}

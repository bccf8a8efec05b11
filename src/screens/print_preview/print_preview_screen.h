#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "screen_models/print_preview/print_preview_document.h"
#include "shell/menu/command.h"
#include "shell/menu/screen_shortcuts.h"

#include <QWidget>
#include <memory>
#include <vector>

class Clock;
class IconButton;
class MessageBarHost;
class PageStack;
class PreviewPagesView;
class PrintService;
class QLabel;
class QStackedWidget;

// A full-screen page that shows the pages of one printable document as they will be printed,
// with one command, Print, which hands the document to the system print dialog. The document is
// built once, on the page format, the first time the page needs it.
class PrintPreviewScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kScreenName = "Print Preview";

    struct Services {
        ScreenShortcuts::Services shortcuts;
        MessageBarHost &messages;
        PrintService &printService;
        Clock &clock;
    };

    PrintPreviewScreen(QString title, QString jobName, PrintDocumentBuilder buildDocument, Services services,
                       QWidget *parent = nullptr);
    ~PrintPreviewScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }

    // 0 until the document is ready.
    int pageCount() const { return m_pageCount; }
    // Awaits the document and opens the system print dialog for it; a failure becomes a message.
    void print();

private:
    // Each keeps the document in its frame while it builds, whether or not the page stays.
    OwnedTask<> resolvePageCount();
    OwnedTask<> renderPages(int widthPx);
    OwnedTask<> sendToPrinter();
    QWidget *buildTopBar(const QString &title);
    QWidget *buildBody();
    void showPageCount(int pageCount);
    void showPages(std::vector<QImage> pages);
    void showFailure(const QString &errorText);

    Services m_services;
    QString m_jobName;
    std::shared_ptr<PrintPreviewDocument> m_document;
    std::vector<Command> m_commands;
    int m_pageCount = 0;
    QLabel *m_pageCountLabel = nullptr;
    QStackedWidget *m_body = nullptr;
    PreviewPagesView *m_pages = nullptr;
    QLabel *m_failure = nullptr;
    LifeGuard m_life;
};

// Pushes a print preview page full-screen and completes when it closes.
Task<> showPrintPreview(PageStack &pages, PrintPreviewScreen::Services services, PrintDocumentBuilder buildDocument,
                        QString jobName, QString title);

/*
 * Builds a page around one shared document that three coroutines await: one fills the page count,
 * one the preview images, one sends the bytes to the print service. The first two start at the end
 * of the constructor, the third with each print command. The body is a stack that starts on a
 * spinner and moves to the pages or to a failure text. Preview errors replace the body, while
 * printing errors go to the message bar and leave the preview in place.
 */
#include "screens/print_preview/print_preview_screen.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "screen_models/print_preview/preview_pages_layout.h"
#include "screens/print_preview/preview_pages_view.h"
#include "screens/print_preview/print_service.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/menu/menu_services.h"
#include "shell/menu/shortcut_entry_lookup.h"
#include "shell/menu_widgets/global_menu_button.h"
#include "shell/root/app_top_bar.h"
#include "shell/root/page_stack.h"
#include "shell/root/push_library_screen.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSpinnerSizePx = 24;
constexpr qreal kSpinnerStrokePx = 2;
constexpr int kFailurePaddingPx = 24;
constexpr qreal kPageCountTextPx = 11.5;
constexpr int kPageCountSpacingPx = 4;

// The values double as the indexes of the stacked body, so buildBody() has to insert its widgets
// in this order.
enum BodyState { rendering, pagesShown, failed };

QString buildFailedText(const QString &errorText)
{
    return QStringLiteral("Could not build the printable pages.\n") + errorText;
}

} // namespace

PrintPreviewScreen::PrintPreviewScreen(QString title, QString jobName, PrintDocumentBuilder buildDocument, Services services,
                                       QWidget *parent)
    : QWidget(parent), m_services(services), m_jobName(std::move(jobName)),
      m_document(std::make_shared<PrintPreviewDocument>(std::move(buildDocument)))
{
    setObjectName(QStringLiteral("printPreview"));
    setFocusPolicy(Qt::StrongFocus);
    // Stored before anything else is built: the shortcut lookup, the menu items and the print
    // button's tooltip all read m_commands.
    m_commands.push_back(Command{.id = QStringLiteral("print.send"),
                                 .label = QStringLiteral("Print"),
                                 .run = [this](QWidget *) { print(); },
                                 .icon = LucideGlyph::printer,
                                 .activators = {KeyCombination::plain(Qt::Key_Return), KeyCombination::plain(Qt::Key_Enter)},
                                 .showInMenu = true,
                                 .helpLabel = QStringLiteral("Send these pages to the printer"),
                                 .section = MenuSection::share});
    const ShortcutEntryLookup lookup(m_commands, this);
    // The destructor unregisters with the same name and owner, so the two calls must stay in step.
    m_services.shortcuts.registry.registerScreen(QString::fromLatin1(kScreenName), {lookup(QStringLiteral("print.send"))}, this);
    ScreenShortcuts::Options options;
    options.screenName = QString::fromLatin1(kScreenName);
    // Built on each call from the commands held at that moment; the capture of this is why the
    // helper below is made a child of the page.
    options.menuItems = [this] { return toMenuItems(m_commands, this); };
    new ScreenShortcuts(this, std::move(options), m_services.shortcuts);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar(title));
    column->addWidget(buildBody(), 1);

    // Started last because both tasks write to the label and the body created above, which would
    // still be null if a result came at once.
    fireAndForget(resolvePageCount(), QStringLiteral("print preview page count"));
    // Images are measured in device pixels: a maximum width of 800 at a ratio of 1.5 would ask for
    // 1200. The ratio is read once, here.
    const int widthPx = static_cast<int>(PreviewPagesLayout::kMaxPageWidthPx * devicePixelRatioF());
    fireAndForget(renderPages(widthPx), QStringLiteral("print preview pages"));
}

PrintPreviewScreen::~PrintPreviewScreen()
{
    // Ended explicitly before any member or child widget is destroyed, since the running tasks use
    // them when they resume.
    m_life.end();
    m_services.shortcuts.registry.unregisterScreen(QString::fromLatin1(kScreenName), this);
}

QWidget *PrintPreviewScreen::buildTopBar(const QString &title)
{
    AppTopBar::Options options;
    options.routes = &m_services.shortcuts.routes;
    options.messages = &m_services.messages;
    auto *bar = new AppTopBar(printPreviewTitle(title), options, this);

    m_pageCountLabel = new QLabel(bar);
    m_pageCountLabel->setObjectName(QStringLiteral("printPreviewPageCount"));
    m_pageCountLabel->setFont(sizedFont(m_pageCountLabel->font(), kPageCountTextPx));
    m_pageCountLabel->setForegroundRole(QPalette::PlaceholderText);
    // Stays hidden until showPageCount() has a text for it, so no empty label or zero count
    // appears during the build.
    m_pageCountLabel->hide();
    bar->trailing()->addWidget(m_pageCountLabel);
    bar->trailing()->addSpacing(kPageCountSpacingPx);

    auto *printButton = new IconButton(LucideGlyph::printer, kTopNavIconButtonStyle, bar);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->setAccessibleName(QStringLiteral("Print"));
    ShortcutTooltip::attach(printButton, QStringLiteral("Print"), commandKeysLabel(m_commands, QStringLiteral("print.send")));
    // The button and the command's keys both lead to print(), so they behave alike.
    connect(printButton, &QAbstractButton::clicked, this, &PrintPreviewScreen::print);
    bar->trailing()->addWidget(printButton);
    // The menu service is optional; without it the bar simply has no menu button.
    if (m_services.shortcuts.menu != nullptr)
        bar->trailing()->addWidget(new GlobalMenuButton(m_services.shortcuts.menu->controller, bar));
    return bar;
}

QWidget *PrintPreviewScreen::buildBody()
{
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("printPreviewBody"));
    m_body->setBackgroundRole(QPalette::Window);
    m_body->setAutoFillBackground(true);

    auto *waiting = new QWidget(m_body);
    auto *centre = new QVBoxLayout(waiting);
    centre->addWidget(new ProgressSpinner(m_services.clock, kSpinnerSizePx, kSpinnerStrokePx, waiting), 0, Qt::AlignCenter);
    m_body->insertWidget(rendering, waiting);

    auto *scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the pages widget follow the viewport's width, from which it derives its own height.
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Window);
    // Leaves the keyboard focus to the page itself, which accepts it by click and by Tab.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because setWidget() takes ownership.
    m_pages = new PreviewPagesView;
    scroll->setWidget(m_pages);
    m_body->insertWidget(pagesShown, scroll);

    m_failure = new QLabel(m_body);
    m_failure->setObjectName(QStringLiteral("printPreviewFailure"));
    // Error text is shown literally, even if it contains something that looks like markup.
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setForegroundRole(QPalette::PlaceholderText);
    m_failure->setContentsMargins(kFailurePaddingPx, kFailurePaddingPx, kFailurePaddingPx, kFailurePaddingPx);
    m_body->insertWidget(failed, m_failure);

    m_body->setCurrentIndex(rendering);
    return m_body;
}

void PrintPreviewScreen::print()
{
    fireAndForget(sendToPrinter(), QStringLiteral("print"));
}

OwnedTask<> PrintPreviewScreen::resolvePageCount()
{
    const std::shared_ptr<PrintPreviewDocument> document = m_document;
    try {
        const PrintDocument printable = co_await document->document();
        // The count needs only the built document, so it does not wait for the images to be
        // rendered.
        showPageCount(printable.pageCount);
    } catch (...) {
        // The preview shows the failure.
    }
}

OwnedTask<> PrintPreviewScreen::renderPages(int widthPx)
{
    const std::shared_ptr<PrintPreviewDocument> document = m_document;
    try {
        const PrintDocument printable = co_await document->document();
        // Named first: g++ 12 destroys temporaries of a co_await expression twice.
        Task<std::vector<QImage>> rendering = m_services.printService.rasterPreview(printable.bytes, widthPx);
        // Within this block the name means the task and hides the BodyState value spelled the
        // same.
        std::vector<QImage> pages = co_await rendering;
        showPages(std::move(pages));
    } catch (...) {
        // Catches a failed build as well as failed rendering; both end the spinner with the same
        // introductory sentence.
        showFailure(describeException(std::current_exception()));
    }
}

OwnedTask<> PrintPreviewScreen::sendToPrinter()
{
    const std::shared_ptr<PrintPreviewDocument> document = m_document;
    try {
        // Awaits the same document as the preview, so a print asked for early waits until the
        // build is done. A build failure lands in the handler below too and is then reported as a
        // printing failure.
        const PrintDocument printable = co_await document->document();
        // Cancelling the dialog is no failure.
        Task<bool> printing = m_services.printService.printPdf(printable.bytes, document->format(), m_jobName);
        co_await printing;
    } catch (...) {
        showValidationMessage(m_services.messages, QStringLiteral("Could not print: ") + describeException(std::current_exception()));
    }
}

void PrintPreviewScreen::showPageCount(int pageCount)
{
    m_pageCount = pageCount;
    const QString text = printPreviewPageCountText(pageCount);
    m_pageCountLabel->setText(text);
    // An empty text hides the label again instead of leaving a gap in the bar.
    m_pageCountLabel->setVisible(!text.isEmpty());
}

void PrintPreviewScreen::showPages(std::vector<QImage> pages)
{
    // Filled before the switch, so the stack does not turn to an empty column.
    m_pages->setPages(std::move(pages));
    m_body->setCurrentIndex(pagesShown);
}

void PrintPreviewScreen::showFailure(const QString &errorText)
{
    m_failure->setText(buildFailedText(errorText));
    m_body->setCurrentIndex(failed);
}

Task<> showPrintPreview(PageStack &pages, PrintPreviewScreen::Services services, PrintDocumentBuilder buildDocument,
                        QString jobName, QString title)
{
    // The factory captures by reference the parameters kept in this coroutine's frame, which lasts
    // until the page closes. It moves them out, so it can build only one page.
    Task<> shown = pushLibraryScreen(PageContext{pages, services.messages}, [&] {
        return new PrintPreviewScreen(std::move(title), std::move(jobName), std::move(buildDocument), services);
    });
    co_await shown;
}

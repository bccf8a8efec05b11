/*
 * Builds the page that stands in for the library after a failed start-up and puts the full details
 * on the clipboard on request. The constructor reads the stored failure once into fixed labels, so
 * the page does not change afterwards. The button leads to copyDetails, which takes its text from
 * the same failure and confirms through the message bar. That bar is held by reference and has to
 * outlive the page.
 */
#include "shell/startup/startup_failure_screen.h"

#include "shell/root/shell_message_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

StartupFailureScreen::StartupFailureScreen(StartupFailure failure, ShellMessageBar &messages, QWidget *parent)
    : QWidget(parent), m_failure(std::move(failure)), m_messages(messages)
{
    setObjectName(QStringLiteral("page"));
    // A QWidget subclass paints no style sheet background without this attribute, and the theme's
    // sheet fills the page by its object name.
    setAttribute(Qt::WA_StyledBackground);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("card"));
    card->setMaximumWidth(560);

    auto *icon = new QLabel(card);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(28, 28));
    auto *title = new QLabel(QStringLiteral("Startup failed"), card);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    auto *heading = new QHBoxLayout();
    heading->setSpacing(10);
    heading->addWidget(icon);
    heading->addWidget(title, 1);

    auto *summary = new QLabel(m_failure.summaryLine(), card);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *database = new QLabel(QStringLiteral("Database: ") + m_failure.databasePath(), card);
    database->setObjectName(QStringLiteral("databasePath"));
    database->setWordWrap(true);
    database->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *copy = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("Copy details"), card);
    copy->setObjectName(QStringLiteral("copyDetails"));
    copy->setFlat(true);
    connect(copy, &QPushButton::clicked, this, &StartupFailureScreen::copyDetails);
    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    actions->addWidget(copy);

    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(24, 20, 24, 16);
    cardLayout->setSpacing(12);
    cardLayout->addLayout(heading);
    cardLayout->addWidget(summary);
    cardLayout->addWidget(database);
    cardLayout->addLayout(actions);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    // The card takes up to 560 pixels, so wrapped lines get their full height.
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    // With stretches of 1, 100 and 1 the card gets nearly the whole row until it reaches its
    // maximum width; beyond that the side stretches share the rest and keep it centred.
    row->addWidget(card, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

void StartupFailureScreen::copyDetails()
{
    // The clipboard gets the uncut message and the stack, neither of which the labels show.
    QApplication::clipboard()->setText(m_failure.copyDetails());
    m_messages.show(this, QStringLiteral("Copied startup details"), std::chrono::seconds(4));
}

#include "shell/widgets/library_empty_state.h"

#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/outlined_add_icon.h"
#include "shell/widgets/sized_font.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kEmptyIconPx = 40;
constexpr double kEmptyIconOpacity = 0.4;
constexpr double kEmptyTextPx = 13;
constexpr double kEmptyTitlePx = 16;
// A wrapped line is at least this wide where the panel has the room, so a short text never wraps
// to the width of the icon above it.
constexpr int kEmptyTextMinWrapPx = 320;

QColor secondaryText(const QWidget *widget, double opacity = 1.0)
{
    QColor color = widget->palette().color(QPalette::PlaceholderText);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QLabel *centredText(const QString &text, double pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setFont(sizedFont(label->font(), pixelSize, weight));
    label->setMinimumWidth(std::min(kEmptyTextMinWrapPx, label->fontMetrics().horizontalAdvance(text) + 1));
    return label;
}

} // namespace

LibraryEmptyState::LibraryEmptyState(Args args, QWidget *parent) : QWidget(parent), m_args(std::move(args))
{
    // A panel made while a text field holds the focus stands for what was typed there.
    if (QWidget *focus = QApplication::focusWidget(); focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled))
        m_typedIn = focus;
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(8);

    auto *icon = new LucideIcon(m_args.icon, kEmptyIconPx, this);
    icon->setColor(secondaryText(this, kEmptyIconOpacity));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(centredText(m_args.title, kEmptyTitlePx, QFont::Medium, this));
    if (m_args.message) {
        QLabel *message = centredText(*m_args.message, kEmptyTextPx, QFont::Normal, this);
        QPalette palette = message->palette();
        palette.setColor(QPalette::WindowText, secondaryText(this));
        message->setPalette(palette);
        column->addWidget(message);
    }
    for (const EmptyStateShortcut &shortcut : m_args.shortcuts) {
        auto *line = new QHBoxLayout();
        line->setSpacing(6);
        line->addWidget(new KeyCapsLabel(shortcut.keys, false, this));
        QLabel *description = centredText(shortcut.description, kEmptyTextPx, QFont::Normal, this);
        description->setWordWrap(false);
        line->addWidget(description);
        auto *centred = new QHBoxLayout();
        centred->addStretch(1);
        centred->addLayout(line);
        centred->addStretch(1);
        column->addLayout(centred);
    }

    if (m_args.onAction) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("emptyStateAction"));
        button->setFixedSize(56, 56);
        auto *plus = new OutlinedAddIcon(button);
        plus->move((button->width() - plus->width()) / 2, (button->height() - plus->height()) / 2);
        ShortcutTooltip::attach(button, m_args.actionTooltip, m_args.actionKeys);
        connect(button, &QPushButton::clicked, this, [this] { m_args.onAction(); });
        column->addSpacing(8);
        column->addWidget(button, 0, Qt::AlignHCenter);
        m_focusNode = button;
    } else {
        // Invisible and out of the Tab order, it only holds the focus.
        auto *holder = new QWidget(this);
        holder->setObjectName(QStringLiteral("emptyStateFocusHolder"));
        holder->setFixedSize(0, 0);
        holder->setFocusPolicy(Qt::ClickFocus);
        column->addWidget(holder);
        m_focusNode = holder;
    }
}

void LibraryEmptyState::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The search the user typed the emptying text into keeps the focus, so typing and Esc go on
    // working there. A field the focus only fell to, when the list under it hid, does not.
    const bool stillTyping = m_typedIn && QApplication::focusWidget() == m_typedIn;
    if (m_focusNode && m_args.takesFocusWhenShown && (!m_args.routes || m_args.routes->isRouteCurrent(this)) && !stillTyping)
        m_focusNode->setFocus(Qt::OtherFocusReason);
}

void LibraryEmptyState::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (m_focusNode)
        m_focusNode->setFocus(Qt::MouseFocusReason);
}

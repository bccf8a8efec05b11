/*
 * Stacks a flat toggle button over a body with the details label and a copy button; the body
 * starts hidden. A click on the toggle goes through setExpanded, which changes the flag, the
 * button's text and the body's visibility together. Copying takes the stored string, whatever is
 * selected in the label.
 */
#include "shell/widgets/error_details_expander.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/sized_font.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qreal kDetailsFontPx = 11;
constexpr IconButtonStyle kCopyButtonStyle{28, 16, 6};

} // namespace

// The label and the copy button get m_body as their parent, so m_body has to stay declared before
// them: members are initialised in the order of declaration.
ErrorDetailsExpander::ErrorDetailsExpander(const QString &details, QWidget *parent)
    : QWidget(parent), m_detailsText(details), m_toggle(new QPushButton(QStringLiteral("Details"), this)),
      m_body(new QWidget(this)), m_details(new QLabel(details, m_body)),
      m_copy(new IconButton(LucideGlyph::copy, kCopyButtonStyle, m_body))
{
    m_toggle->setFlat(true);
    m_toggle->setProperty("flat", true);
    // Without this the label would guess the format and could render details that look like
    // markup.
    m_details->setTextFormat(Qt::PlainText);
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_details->setFont(sizedFont(font(), kDetailsFontPx));
    m_details->setForegroundRole(QPalette::PlaceholderText);
    ShortcutTooltip::attach(m_copy, QStringLiteral("Copy error details"));
    auto *body = new QHBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_details, 1);
    body->addWidget(m_copy, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    column->addWidget(m_body);
    // A hidden widget takes no room in the layout, so the folded expander is only as high as its
    // toggle.
    m_body->hide();
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    connect(m_copy, &QAbstractButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(m_detailsText); });
}

void ErrorDetailsExpander::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_toggle->setText(expanded ? QStringLiteral("Hide details") : QStringLiteral("Details"));
    m_body->setVisible(expanded);
}

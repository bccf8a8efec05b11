/*
 * Builds a titled card as a column of label and child; the label upper-cases its text at
 * construction and again on each later change.
 */
#include "shell/widgets/section_card.h"

#include "common/text.h"
#include "shell/widgets/sized_font.h"

#include <QVBoxLayout>

SectionLabel::SectionLabel(const QString &text, QWidget *parent) : QLabel(toUpperText(text), parent)
{
    setObjectName(QStringLiteral("sectionLabel"));
    QFont font = sizedFont(this->font(), kTextPx, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kLetterSpacingPx);
    setFont(font);
    setForegroundRole(QPalette::PlaceholderText); // the muted on-surface-variant role
}

void SectionLabel::setTitle(const QString &text)
{
    setText(toUpperText(text));
}

SectionCard::SectionCard(const QString &title, QWidget *child, QWidget *parent)
    : QFrame(parent), m_title(new SectionLabel(title, this))
{
    setObjectName(QStringLiteral("sectionCard"));
    // Has the style draw the background, so that a style sheet can fill it.
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);
    column->addWidget(m_title, 0, Qt::AlignLeft);
    // The card now owns the child and deletes it with itself. The child must not be null, as it is
    // dereferenced here.
    child->setParent(this);
    column->addWidget(child, 0, Qt::AlignLeft);
}

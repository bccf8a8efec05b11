#include "screens/signin/busy_button_content.h"

#include "shell/widgets/progress_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

BusyButtonContent::BusyButtonContent(const QString &label, Clock &clock, QWidget *parent) : QWidget(parent)
{
    // Clicks reach the button underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pages = new QStackedLayout(this);
    auto *text = new QLabel(label, this);
    text->setAlignment(Qt::AlignCenter);
    text->setForegroundRole(QPalette::HighlightedText);
    // The spinner keeps its square, centred where the label was.
    auto *spinnerPage = new QWidget(this);
    auto *centre = new QHBoxLayout(spinnerPage);
    centre->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(clock, kSpinnerPx, kSpinnerStrokePx, spinnerPage);
    centre->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The spinner draws in the accent colour, which is the button's own fill.
    QPalette colours = m_spinner->palette();
    colours.setColor(QPalette::Highlight, colours.color(QPalette::HighlightedText));
    m_spinner->setPalette(colours);
    m_pages->addWidget(text);
    m_pages->addWidget(spinnerPage);
}

void BusyButtonContent::setBusy(bool busy)
{
    m_pages->setCurrentIndex(busy ? 1 : 0);
}

/*
 * Hands a rich-text label to a dense checkbox row as its child and passes ticks and link clicks on
 * to the two callbacks, either of which may be empty.
 */
#include "screens/band/flows/consent_checkbox_row.h"

#include "shell/widgets/dense_checkbox_row.h"
#include "shell/widgets/sized_font.h"

#include <QLabel>
#include <QVBoxLayout>

ConsentCheckboxRow::ConsentCheckboxRow(bool value, std::function<void(bool)> onChanged, std::function<void()> onPrivacy, Clock &clock,
                                       QWidget *parent)
    : QWidget(parent)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("consentText"));
    label->setWordWrap(true);
    label->setFont(sizedFont(label->font(), kTextPx));
    label->setTextFormat(Qt::RichText);
    // The link colour is written into the text once, so a later palette change does not reach it.
    label->setText(QStringLiteral("Send me occasional product news from StageQuire - no spam, unsubscribe anytime. "
                                  "<a href=\"privacy\" style=\"color: %1; text-decoration: underline;\">Privacy</a>")
                       .arg(label->palette().color(QPalette::Link).name()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // QLabel does not open links by itself unless told to, so "privacy" is no address: a click
    // only arrives here as a signal.
    connect(label, &QLabel::linkActivated, this, [onPrivacy](const QString &) {
        if (onPrivacy)
            onPrivacy();
    });

    DenseCheckboxRow::Config config;
    config.value = value;
    config.child = label;
    config.insets = QMargins(4, 2, 4, 2);
    // The row asks its owner for every change; this one takes it at once and reports it.
    config.onChanged = [this, onChanged = std::move(onChanged)](bool next) {
        // m_row is read when a change arrives, not when this function is made, which is why it can
        // be set up before the row exists. The tick is set before the owner hears of it.
        m_row->setValue(next);
        if (onChanged)
            onChanged(next);
    };
    m_row = new DenseCheckboxRow(std::move(config), clock, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_row);
}

/*
 * Moves a form between editing and waiting: one call locks the fields, swaps the confirm label for
 * the spinner and blocks cancelling, and the same call with false undoes it.
 */
#include "screens/signin/busy_form_body.h"

#include <QLabel>
#include <QLineEdit>

// Made without a parent; showBusyForm passes it to the form as confirmChild.
BusyFormBody::BusyFormBody(const QString &confirmLabel, Clock &clock, QWidget *parent)
    : QWidget(parent), m_confirmContent(new BusyButtonContent(confirmLabel, clock))
{
}

void BusyFormBody::setForm(FormDialog *form)
{
    m_form = form;
}

QLabel *BusyFormBody::makeErrorLabel(const QString &objectName)
{
    auto *error = new QLabel(this);
    error->setObjectName(objectName);
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setForegroundRole(QPalette::BrightText);
    error->hide();
    return error;
}

void BusyFormBody::showBusy(bool busy, std::initializer_list<QLineEdit *> fields)
{
    for (QLineEdit *field : fields)
        field->setReadOnly(busy);
    m_confirmContent->setBusy(busy);
    // Null until setForm, and again once the form is destroyed.
    if (m_form)
        m_form->setCanCancel(!busy);
}

void BusyFormBody::showError(QLabel *label, const std::optional<QString> &error)
{
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

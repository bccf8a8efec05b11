#pragma once

#include "common/async/task.h"
#include "screen_models/email/email_preferences_model.h"

#include <QFrame>

class Clock;
class DenseCheckboxRow;
class ModalLayerHost;
class ProgressSpinner;
class QLabel;
class QStackedLayout;

// "Email preferences": whether the signed-in user wants occasional product news, one checkbox
// row over the marketing-consent store; a spinner while the stored choice loads, an error text in
// its place when there is no store or the read failed. "Close" (or Esc) only closes: every click
// is written at once.
class EmailPreferencesDialog final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kContentWidthPx = 360;
    static constexpr int kLoadingHeightPx = 48;

    EmailPreferencesDialog(MarketingConsentStore *store, QString uid, SerialQueue &consentWrites, Clock &clock,
                           QWidget *parent = nullptr);

    EmailPreferencesModel &model() { return m_model; }
    DenseCheckboxRow *checkboxRow() const { return m_row; }

private:
    void follow(const EmailPreferencesModel::State &state);

    EmailPreferencesModel m_model;
    QStackedLayout *m_pages;
    ProgressSpinner *m_spinner;
    QLabel *m_error;
    QLabel *m_saveError;
    DenseCheckboxRow *m_row;
};

// Shows the dialog for the user; completes, with no result, once it has closed. The consent
// writes go through `consentWrites`, the run's one queue of them.
Task<> showEmailPreferencesDialog(ModalLayerHost &host, Clock &clock, MarketingConsentStore *store, QString uid,
                                  SerialQueue &consentWrites);

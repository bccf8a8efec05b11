#pragma once

#include <QWidget>

class IconButton;
class QLabel;
class QPushButton;

// "Details" that expands to the error's details as selectable text, with a button that copies
// them unchanged ("Copy error details"); "Hide details" folds them away again.
class ErrorDetailsExpander final : public QWidget {
    Q_OBJECT
public:
    explicit ErrorDetailsExpander(const QString &details, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QPushButton *toggleButton() const { return m_toggle; }
    IconButton *copyButton() const { return m_copy; }
    QLabel *detailsLabel() const { return m_details; }

private:
    QString m_detailsText;
    bool m_expanded = false;
    QPushButton *m_toggle;
    QWidget *m_body;
    QLabel *m_details;
    IconButton *m_copy;
};

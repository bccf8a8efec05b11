#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The panel of the note editor and the annotate dialog: a title row, the column of fields and the
// actions. The fields are 420 wide, narrower only when the window leaves the dialog less room, so
// that nothing is cut off at its right edge.
class NoteDialogPanel : public QFrame {
public:
    static constexpr int kContentWidthPx = 420;
    static constexpr int kFieldTextPx = 13;

protected:
    // Fields of the column are `spacing` apart.
    NoteDialogPanel(const QString &title, int spacing);

    QLabel *title() const { return m_title; }
    // The title, stretched; a dialog may add controls after it.
    QHBoxLayout *titleRow() const { return m_titleRow; }
    QWidget *content() const { return m_content; }
    QVBoxLayout *fields() const { return m_fields; }
    void setActions(QWidget *actions);

private:
    QLabel *m_title;
    QHBoxLayout *m_titleRow;
    QWidget *m_content;
    QVBoxLayout *m_fields;
};

/*
 * Stacks a title row, a content widget and the action row in one framed column. The constructor
 * lays out the first two, and setActions appends below them, so a subclass calls it after filling
 * the fields; a second call would add another row rather than replace the first.
 */
#include "screens/notes/note_dialog_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Holds the fields at their width unless the window is narrower.
class NoteDialogContent final : public QWidget {
public:
    // The maximum caps the width while the size hint asks for the same 420, so the layout can
    // still shrink the content below it.
    explicit NoteDialogContent(QWidget *parent) : QWidget(parent) { setMaximumWidth(NoteDialogPanel::kContentWidthPx); }
    QSize sizeHint() const override { return {NoteDialogPanel::kContentWidthPx, QWidget::sizeHint().height()}; }
};

} // namespace

// m_fields is built on m_content, so the class must keep declaring m_content first: members are
// initialised in declaration order.
NoteDialogPanel::NoteDialogPanel(const QString &title, int spacing)
    : m_title(new QLabel(title, this)), m_titleRow(new QHBoxLayout), m_content(new NoteDialogContent(this)),
      m_fields(new QVBoxLayout(m_content))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_title->setFont(titleFont);
    m_titleRow->addWidget(m_title, 1);
    column->addLayout(m_titleRow);
    m_fields->setContentsMargins(0, 0, 0, 0);
    m_fields->setSpacing(spacing);
    column->addWidget(m_content);
}

void NoteDialogPanel::setActions(QWidget *actions)
{
    actions->setParent(this);
    layout()->addWidget(actions);
}

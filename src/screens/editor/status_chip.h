#pragma once

#include "screen_models/editor/song_edit_state.h"

#include <QFrame>

class ElidedLabel;
class IconButton;

// The import feedback chip: the message (its detail as the tooltip), the button that keeps the
// converted PDF instead, the format menu that redoes the import as another format, and the
// undo. Shows the status it is given; the page hides it while there is none.
class StatusChip final : public QFrame {
public:
    static constexpr int kCornerRadiusPx = 8;
    static constexpr int kPdfButtonPx = 26;
    static constexpr qreal kMessageTextPx = 12;

    explicit StatusChip(QWidget *parent = nullptr);

    void setStatus(const StatusAction &status);
    QString message() const;
    IconButton *keepAsPdfButton() const { return m_keepAsPdf; }
    IconButton *formatButton() const { return m_format; }
    IconButton *undoButton() const { return m_undo; }

private:
    void chooseFormat();

    StatusAction m_status;
    ElidedLabel *m_message = nullptr;
    IconButton *m_keepAsPdf = nullptr;
    IconButton *m_format = nullptr;
    IconButton *m_undo = nullptr;
};

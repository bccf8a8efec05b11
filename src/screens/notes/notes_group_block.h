#pragma once

#include "screen_models/notes/resolved_note.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

struct AppTheme;
class NoteCardBody;

// A titled block of note cards ("Song notes" above the chart, "Unanchored notes" below it): the
// title, then the cards in a wrapping row, 8 apart and 6 between runs; an own note's card opens
// it for editing.
class NotesGroupBlock final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString title;
        std::vector<ResolvedNote> notes;
        std::function<void(const ResolvedNote &)> onEditNote;
        std::function<std::optional<QString>(const ResolvedNote &)> authorLabelOf;
        double noteLabelSize = 12;
    };

    NotesGroupBlock(Args args, const AppTheme &theme, QWidget *parent = nullptr);

    QString title() const;
    std::vector<NoteCardBody *> cards() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QString m_title;
};

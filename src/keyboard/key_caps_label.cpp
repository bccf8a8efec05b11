/*
 * Shows a keys label as a row of key caps with small italic notes between them. parseKeysLabel
 * splits the text into parts, and the constructor builds the widgets for them once, in label
 * order.
 */
#include "keyboard/key_caps_label.h"

#include "keyboard/key_cap.h"
#include "keyboard/keys_label_parts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QLabel *noteLabel(const QString &text, bool large, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setItalic(true);
    font.setPixelSize(large ? 12 : 10); // 11.5 and 10 pixels, rounded for whole-pixel fonts
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

KeyCapsLabel::KeyCapsLabel(const QString &keysLabel, bool large, QWidget *parent)
    : QWidget(parent), m_keysLabel(keysLabel)
{
    const int spacing = large ? 4 : 3;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (const KeysLabelPart &part : parseKeysLabel(keysLabel)) {
        if (part.kind == KeysLabelPart::Kind::Note) {
            row->addWidget(noteLabel(part.note, large, this), 0, Qt::AlignVCenter);
            continue;
        }
        // The keys of one part share a nested row, which the outer row takes over in addLayout.
        auto *caps = new QHBoxLayout;
        caps->setSpacing(spacing);
        for (const QString &key : part.keys)
            caps->addWidget(new KeyCap(key, large, this), 0, Qt::AlignVCenter);
        row->addLayout(caps);
    }
    // The stretch takes up spare width, so the caps stay together at the leading edge.
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

#include "shell/keyboard/key_caps_label.h"

#include "shell/keyboard/key_cap.h"
#include "shell/keyboard/keys_label_parts.h"
#include "shell/layouts/flow_row_layout.h"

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
    // The parts wrap onto further lines when the room runs out; one part's caps stay together,
    // and a separator stays behind the caps before it, so that no line starts with "," or "or".
    auto *flow = new FlowRowLayout(spacing, 3, this);
    const std::vector<KeysLabelPart> parts = parseKeysLabel(keysLabel);
    QWidget *group = nullptr;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const KeysLabelPart &part = parts[i];
        const bool separator = group != nullptr && i + 1 < parts.size() && parts[i + 1].kind == KeysLabelPart::Kind::Keys;
        if (part.kind == KeysLabelPart::Kind::Note && separator) {
            group->layout()->addWidget(noteLabel(part.note, large, group));
            continue;
        }
        if (part.kind == KeysLabelPart::Kind::Note) {
            flow->addWidget(noteLabel(part.note, large, this));
            continue;
        }
        group = new QWidget(this);
        auto *caps = new QHBoxLayout(group);
        caps->setContentsMargins(0, 0, 0, 0);
        caps->setSpacing(spacing);
        for (const QString &key : part.keys)
            caps->addWidget(new KeyCap(key, large, group), 0, Qt::AlignVCenter);
        flow->addWidget(group);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

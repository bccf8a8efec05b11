/*
 * Builds the text part of a settings row, a title with an optional description under it, and
 * supplies the font helper that sizes both.
 */
#include "screens/settings/setting_label_block.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr double kLabelPx = 13.5;
constexpr double kDescriptionPx = 11.5;
constexpr int kLabelGapPx = 2;

} // namespace

QFont settingsFont(const QWidget &widget, double pixelSize, QFont::Weight weight)
{
    QFont font = widget.font();
    // A point is 1/72 inch, so 13.5 pixels at 96 dpi become 10.125 points. Going through points
    // keeps the fraction, which QFont's whole-number pixel size would lose.
    font.setPointSizeF(pixelSize * 72.0 / widget.logicalDpiY());
    font.setWeight(weight);
    return font;
}

QWidget *settingLabelBlock(const QString &label, const std::optional<QString> &description, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLabelGapPx);
    auto *title = new QLabel(label, block);
    title->setObjectName(QStringLiteral("settingLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(settingsFont(*title, kLabelPx, QFont::DemiBold));
    column->addWidget(title);
    if (description) {
        auto *text = new QLabel(*description, block);
        text->setObjectName(QStringLiteral("settingDescription"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(settingsFont(*text, kDescriptionPx));
        // A palette role instead of a fixed colour lets the text follow a change of theme.
        text->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(text);
    }
    return block;
}

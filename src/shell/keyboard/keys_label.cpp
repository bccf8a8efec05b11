#include "shell/keyboard/keys_label.h"

#include <QKeySequence>
#include <QStringList>

namespace {

struct Modifiers {
    bool control = true;
    bool shift = true;
    bool alt = true;
    bool meta = true;

    void keepCommonWith(const KeyCombination &combination)
    {
        control = control && combination.control;
        shift = shift && combination.shift;
        alt = alt && combination.alt;
        meta = meta && combination.meta;
    }

    QString prefix() const
    {
        QString text;
        if (control)
            text += QStringLiteral("Ctrl+");
        if (shift)
            text += QStringLiteral("Shift+");
        if (alt)
            text += QStringLiteral("Alt+");
        if (meta)
            text += QStringLiteral("Meta+");
        return text;
    }
};

} // namespace

QString keyName(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("Enter");
    case Qt::Key_Escape: return QStringLiteral("Esc");
    case Qt::Key_Delete: return QStringLiteral("Delete");
    case Qt::Key_Backspace: return QStringLiteral("Backspace");
    case Qt::Key_Menu: return QStringLiteral("Menu");
    case Qt::Key_Space: return QStringLiteral("Space");
    case Qt::Key_Tab: return QStringLiteral("Tab");
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Down: return QStringLiteral("Down");
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    case Qt::Key_Home: return QStringLiteral("Home");
    case Qt::Key_End: return QStringLiteral("End");
    case Qt::Key_PageUp: return QStringLiteral("PgUp");
    case Qt::Key_PageDown: return QStringLiteral("PgDn");
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key)).toUpper();
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

QString keysLabelOf(const std::vector<KeyCombination> &combinations, const QString &separator)
{
    QStringList names;
    std::vector<Modifiers> modifiers;
    for (const KeyCombination &combination : combinations) {
        const QString name = keyName(combination.key);
        qsizetype at = names.indexOf(name);
        if (at < 0) {
            names << name;
            modifiers.emplace_back();
            at = names.size() - 1;
        }
        modifiers[static_cast<std::size_t>(at)].keepCommonWith(combination);
    }
    QStringList keys;
    for (qsizetype i = 0; i < names.size(); ++i)
        keys << modifiers[static_cast<std::size_t>(i)].prefix() + names[i];
    return keys.join(separator);
}

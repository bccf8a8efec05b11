/*
 * Builds the text that names a list of key combinations. keysLabelOf groups the combinations by
 * key name and narrows one Modifiers per name to the flags that all of the group hold;
 * Modifiers::before then writes those flags in front of the name. shownKeysLabel only picks which
 * list goes in.
 */
#include "shell/keyboard/keys_label.h"

#include <QKeySequence>
#include <QStringList>
#include <algorithm>

namespace {

// Starts with every flag set, the neutral value for the intersection in keepCommonWith, so the
// first combination leaves exactly its own flags.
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

    // The modifiers before the key's name: "Ctrl+Shift+", or "Shift " before "+" and "-".
    QString before(const QString &name) const
    {
        QStringList held;
        if (control)
            held << QStringLiteral("Ctrl");
        if (shift)
            held << QStringLiteral("Shift");
        if (alt)
            held << QStringLiteral("Alt");
        if (meta)
            held << QStringLiteral("Meta");
        if (held.isEmpty())
            return {};
        // Only the last join changes: Ctrl and Shift held with "-" read "Ctrl+Shift -".
        const bool spaced = name == QLatin1String("+") || name == QLatin1String("-");
        return held.join(QLatin1Char('+')) + (spaced ? QStringLiteral(" ") : QStringLiteral("+"));
    }
};

bool holdsKey(const std::vector<KeyCombination> &combinations, int key)
{
    return std::any_of(combinations.begin(), combinations.end(), [key](const KeyCombination &combination) { return combination.key == key; });
}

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
    // The function key codes are consecutive, so Key_F3 lies 2 above Key_F1 and gives 2 + 1 = 3.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    // For printable ASCII, Qt's key codes equal the character codes, so the code converts straight
    // to its character. Space is left out because it has a name above.
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key)).toUpper();
    // Portable text does not vary with the user's language or platform.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

QString keysLabelOf(const std::vector<KeyCombination> &combinations, const QString &separator)
{
    // Shift with "=" on the main keyboard arrives as Key_Equal, while the keypad plus stays
    // Key_Plus. Listed together they stand for one key, so both are shown as "+".
    const bool equalIsPlus = holdsKey(combinations, Qt::Key_Plus);
    QStringList names;
    std::vector<Modifiers> modifiers;
    for (const KeyCombination &combination : combinations) {
        const QString name = equalIsPlus && combination.key == Qt::Key_Equal ? QStringLiteral("+") : keyName(combination.key);
        qsizetype at = names.indexOf(name);
        // Grouping goes by name, not key code, so Return and Enter share one entry. Ctrl+Return
        // followed by plain Enter clears the Ctrl flag and reads "Enter".
        if (at < 0) {
            names << name;
            // names and modifiers grow together, since one index serves both.
            modifiers.emplace_back();
            at = names.size() - 1;
        }
        modifiers[static_cast<std::size_t>(at)].keepCommonWith(combination);
    }
    QStringList keys;
    for (qsizetype i = 0; i < names.size(); ++i)
        keys << modifiers[static_cast<std::size_t>(i)].before(names[i]) + names[i];
    return keys.join(separator);
}

QString shownKeysLabel(const std::vector<KeyCombination> &activators, const std::vector<KeyCombination> &shownKeys,
                       const QString &separator)
{
    return keysLabelOf(shownKeys.empty() ? activators : shownKeys, separator);
}

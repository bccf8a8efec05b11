/*
 * Finds, replaces and prints Firestore field values. Lookup and update scan the map from the
 * front, so their cost grows with its size and the entries keep their order. Printing dispatches
 * on the type the variant holds and recurses through lists and maps.
 */
#include "firestore/field_value.h"

#include <QStringList>

// The result points into the map's own storage: a later setField that appends may reallocate the
// vector and leave the pointer dangling.
const FieldValue *findField(const FieldMap &map, const QString &key)
{
    for (const FieldEntry &entry : map) {
        if (entry.key == key)
            return &entry.value;
    }
    return nullptr;
}

void setField(FieldMap &map, QString key, FieldValue value)
{
    // Replacing in place keeps the key's position and prevents a second entry; a key not found is
    // appended after the loop.
    for (FieldEntry &entry : map) {
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    }
    map.push_back(FieldEntry{std::move(key), std::move(value)});
}

QString describeFieldValue(const FieldValue &value)
{
    struct Describe {
        QString operator()(std::monostate) const { return QStringLiteral("null"); }
        QString operator()(bool b) const { return b ? QStringLiteral("true") : QStringLiteral("false"); }
        QString operator()(qint64 i) const { return QString::number(i); }
        // Seventeen significant digits tell any two finite doubles apart, and the suffix separates
        // real 3 ("3d") from integer 3 ("3").
        QString operator()(double d) const { return QString::number(d, 'g', 17) + QStringLiteral("d"); }
        QString operator()(const QString &text) const { return QLatin1Char('"') + text + QLatin1Char('"'); }
        QString operator()(const QByteArray &bytes) const { return QStringLiteral("bytes(%1)").arg(QString::fromLatin1(bytes.toHex())); }
        QString operator()(FieldTimestamp time) const { return QStringLiteral("@%1ms").arg(time.utcMillis); }
        QString operator()(const FieldList &list) const
        {
            QStringList parts;
            for (const FieldValue &element : list)
                parts << describeFieldValue(element);
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        QString operator()(const FieldMap &map) const
        {
            QStringList parts;
            for (const FieldEntry &entry : map)
                parts << entry.key + QStringLiteral(": ") + describeFieldValue(entry.value);
            return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
    };
    return std::visit(Describe{}, value.value);
}

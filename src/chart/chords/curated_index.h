#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// The curated shapes by key: root pitch class, "|", canonical quality and, for a slash chord,
// "|" and the bass pitch class ("0|maj|4" for C/E).
template <typename Shape>
class CuratedIndex {
public:
    template <typename Row>
    explicit CuratedIndex(const std::vector<Row> &rows)
    {
        for (const Row &row : rows)
            m_shapes.insert(key(row.rootPitchClass(), row.quality(), row.bassPitchClass()), row.shape());
    }

    // The row with the slash bass when there is one, else the plain chord's row.
    std::optional<Shape> lookup(int rootPitchClass, const QString &quality, std::optional<int> bassPitchClass) const
    {
        if (bassPitchClass) {
            if (auto shape = find(key(rootPitchClass, quality, bassPitchClass)))
                return shape;
        }
        return find(key(rootPitchClass, quality, std::nullopt));
    }

private:
    static QString key(int rootPitchClass, const QString &quality, std::optional<int> bassPitchClass)
    {
        QString text = QString::number(rootPitchClass) + u'|' + quality;
        if (bassPitchClass)
            text += u'|' + QString::number(*bassPitchClass);
        return text;
    }

    std::optional<Shape> find(const QString &key) const
    {
        const auto found = m_shapes.constFind(key);
        if (found == m_shapes.constEnd())
            return std::nullopt;
        return *found;
    }

    QHash<QString, Shape> m_shapes;
};

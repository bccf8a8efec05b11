#pragma once

#include <QWidget>

// A keys text such as "Ctrl+F or /" drawn as key caps with its separators and trailing
// note as muted italic text. Every place that shows keys uses it.
class KeyCapsLabel final : public QWidget {
    Q_OBJECT
public:
    explicit KeyCapsLabel(const QString &keysLabel, bool large = false, QWidget *parent = nullptr);

    QString keysLabel() const { return m_keysLabel; }

private:
    QString m_keysLabel;
};

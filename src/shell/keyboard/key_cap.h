#pragma once

#include <QWidget>

// One key drawn as a raised cap: a gradient face on a darker base, the label bold and
// monospaced. The large size is used in tooltips and the help rows.
class KeyCap final : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString &label, bool large = false, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isLarge() const { return m_large; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont capFont() const;

    QString m_label;
    bool m_large;
};

#pragma once

#include <QFrame>
#include <QLabel>

// A card's title line: the text in upper case, small, letter-spaced, in the muted colour.
class SectionLabel final : public QLabel {
    Q_OBJECT
public:
    static constexpr int kTextPx = 11;
    static constexpr double kLetterSpacingPx = 0.8;

    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);

    void setTitle(const QString &text);
};

// A rounded card in the surface-container-low colour holding its title, as a SectionLabel, above
// the child, both left-aligned.
class SectionCard final : public QFrame {
    Q_OBJECT
public:
    // The card takes the child.
    SectionCard(const QString &title, QWidget *child, QWidget *parent = nullptr);

    SectionLabel *titleLabel() const { return m_title; }
    void setTitle(const QString &title) { m_title->setTitle(title); }

private:
    SectionLabel *m_title;
};

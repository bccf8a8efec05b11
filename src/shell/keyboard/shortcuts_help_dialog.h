#pragma once

#include "shell/keyboard/help_sections.h"

#include <QFrame>
#include <optional>
#include <vector>

class QAbstractButton;
class QScrollArea;
class QStackedWidget;

// The keyboard help panel: header, section chips and one scrolling list per section.
class ShortcutsHelpDialog final : public QFrame {
    Q_OBJECT
public:
    // `wide`: the window has room for the "Esc to close" hint.
    ShortcutsHelpDialog(std::optional<QString> screenName, std::vector<HelpSection> sections, bool wide,
                        QWidget *parent = nullptr);

    const std::optional<QString> &screenName() const { return m_screenName; }
    const std::vector<HelpSection> &sections() const { return m_sections; }
    int selectedSection() const { return m_selected; }
    void selectSection(int index);
    // The scroll area of a section, once it has been shown.
    QScrollArea *sectionView(int index) const;

signals:
    // Esc or the close button.
    void closeRequested();

private:
    QWidget *buildHeader(bool wide);
    QWidget *buildTabBar();
    QScrollArea *buildSection(int index);
    void bindKeys();
    void scrollBy(int pixels);
    void scrollPage(int direction);

    std::optional<QString> m_screenName;
    std::vector<HelpSection> m_sections;
    int m_selected = 0;
    QStackedWidget *m_stack = nullptr;
    std::vector<QScrollArea *> m_views; // created on first use
    std::vector<QAbstractButton *> m_chips;
};

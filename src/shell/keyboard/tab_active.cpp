/*
 * Keeps an active flag on a tab's root widget and answers for widgets inside it by walking up the
 * parents.
 */
#include "shell/keyboard/tab_active.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kFlagProperty = "stagequire.tabActive";

TabActive *flagOn(const QWidget *widget)
{
    const QVariant value = widget->property(kFlagProperty);
    // A widget without the property yields null, which nearest() takes as "look further up".
    return value.isValid() ? qobject_cast<TabActive *>(value.value<QObject *>()) : nullptr;
}
} // namespace

TabActive::TabActive(QWidget *tabRoot) : QObject(tabRoot)
{
    // The flag is the root's child and dies with it.
    tabRoot->setProperty(kFlagProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

void TabActive::set(QWidget *tabRoot, bool active)
{
    TabActive *flag = flagOn(tabRoot);
    if (!flag)
        flag = new TabActive(tabRoot);
    // Setting the same value again emits nothing.
    if (flag->m_active == active)
        return;
    flag->m_active = active;
    emit flag->activeChanged(active);
}

TabActive *TabActive::nearest(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (TabActive *flag = flagOn(current))
            return flag;
    }
    return nullptr;
}

bool TabActive::of(const QWidget *widget)
{
    const TabActive *flag = nearest(widget);
    // A widget under no flagged root counts as active.
    return !flag || flag->active();
}

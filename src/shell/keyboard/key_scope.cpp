/*
 * Ties one KeyScope to a widget through a dynamic property, which find reads back and on checks
 * before it creates a scope.
 */
#include "shell/keyboard/key_scope.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kScopeProperty = "stagequire.keyScope";
}

KeyScope::KeyScope(QWidget *widget) : QObject(widget)
{
    widget->setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

KeyScope *KeyScope::on(QWidget *widget)
{
    if (KeyScope *existing = find(widget))
        return existing;
    return new KeyScope(widget);
}

KeyScope *KeyScope::find(const QObject *widget)
{
    // The widget is dereferenced here, so it must not be null.
    const QVariant value = widget->property(kScopeProperty);
    return value.isValid() ? qobject_cast<KeyScope *>(value.value<QObject *>()) : nullptr;
}

#pragma once

#include <QString>
#include <functional>
#include <optional>

// Where the global command menu joins the keys: the root toggles it, a screen binds
// itself to it while it is the one the user sees, and its open state guards pops.
class GlobalMenuPlace {
public:
    virtual ~GlobalMenuPlace() = default;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    virtual void toggle() = 0;
    virtual void bind(const void *screen, const QString &screenName, std::function<bool()> isActive,
                      std::optional<QString> keysLabel) = 0;
    virtual void unbind(const void *screen) = 0;
};

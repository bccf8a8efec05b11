#include "common/async/object_life.h"

#include <QObject>

namespace {

// A child that holds its parent's guard, ended as the parent deletes its children.
class ObjectLife final : public QObject {
public:
    explicit ObjectLife(QObject &object) : QObject(&object) {}
    LifeGuard guard;
};

} // namespace

LifeToken lifeTokenOf(QObject &object)
{
    for (QObject *child : object.children()) {
        if (auto *life = dynamic_cast<ObjectLife *>(child))
            return life->guard.token();
    }
    return (new ObjectLife(object))->guard.token();
}

#pragma once

#include "common/async/life_guard.h"

class QObject;

// The life of a Qt object as a LifeToken: it ends when the object destroys its children, so a
// coroutine owned by a widget it was handed (a dialog flow opened from a page) ends with it.
LifeToken lifeTokenOf(QObject &object);

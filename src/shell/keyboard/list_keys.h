#pragma once

#include "shell/keyboard/key_combination.h"

#include <functional>

class ListNavigation;

// What a keyboard-walked list does with its keys, given whether it has open and delete actions
// and what Right does instead of moving.
struct ListKeyOptions {
    int itemCount = 0;
    bool canOpen = false;
    bool canDelete = false;
    std::function<void(int selected)> onRightArrow; // replaces the Right move; key-down only
};

// The list's key handler: arrows, Home, End and the page keys move; Enter opens and Delete deletes
// when the list can. Ctrl+Up, Ctrl+Down and Ctrl+Enter pass on to the screen's keys; no other key
// looks at a modifier. An empty list passes every key on. Answers whether the key was handled.
bool handleListKey(const KeyPress &press, ListNavigation &navigation, const ListKeyOptions &options);

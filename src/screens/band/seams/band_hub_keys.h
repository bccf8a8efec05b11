#pragma once

#include "shell/keyboard/key_combination.h"

#include <vector>

// The keys of the band screen's commands that its rows, empty view and sign-in popover show too.
namespace bandHubKeys {

inline std::vector<KeyCombination> newBand()
{
    return {KeyCombination::plain(Qt::Key_N)};
}

inline std::vector<KeyCombination> joinBand()
{
    return {KeyCombination::plain(Qt::Key_J)};
}

inline std::vector<KeyCombination> signInWithGoogle()
{
    return {KeyCombination::plain(Qt::Key_G)};
}

inline std::vector<KeyCombination> signInWithEmail()
{
    return {KeyCombination::shifted(Qt::Key_M)};
}

} // namespace bandHubKeys

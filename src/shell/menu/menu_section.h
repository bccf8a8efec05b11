#pragma once

// The section of a menu row. App items go to the footer strip; the others only matter by
// equality (a divider stands between rows of different sections), never by order.
enum class MenuSection { app, account, annotate, share, playback, view };

#pragma once

#include "common/async/task.h"

#include <functional>

class MessageBarHost;
class PageStack;
class QWidget;

// Where a full-screen page is opened from: the window's navigator and the message bar of its pages.
struct PageContext {
    PageStack &pages;
    MessageBarHost &messages;
};

// Removes the message bar showing at once, pushes the page the builder returns as a full-screen
// page, and completes once that page has closed.
Task<> pushLibraryScreen(PageContext context, std::function<QWidget *()> buildPage);

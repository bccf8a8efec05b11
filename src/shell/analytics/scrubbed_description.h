#pragma once

#include <QString>
#include <exception>

// What a crash report carries for an error: its run-time type name, followed by "(" + code + ")"
// for a coded error. The message never leaves the device.
QString scrubbedDescription(const std::exception_ptr &error);

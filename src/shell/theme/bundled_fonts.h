#pragma once

#include <QStringList>

// Registers the chart fonts delivered inside the application (Atkinson Hyperlegible, Bitter);
// JetBrains Mono comes from the system. Returns the families that loaded.
QStringList registerBundledFonts();

// The three font licence texts, in the order the licence list shows them.
QStringList bundledFontLicenses();

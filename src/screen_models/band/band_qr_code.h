#pragma once

#include <QString>
#include <optional>
#include <vector>

// The modules of a QR code, row by row from the top left; true is a dark module.
struct QrModules {
    int size = 0;
    int version = 0;
    std::vector<bool> dark;

    bool isDark(int x, int y) const { return dark.at(static_cast<std::size_t>(y * size + x)); }
};

// The text as bytes at error-correction level L in the smallest version that holds it; none when
// no version does.
std::optional<QrModules> encodeQrCode(const QString &text);

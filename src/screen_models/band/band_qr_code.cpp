/*
 * Encodes text with libqrencode and copies the modules out, so the result does not depend on the
 * library's memory.
 */
#include "screen_models/band/band_qr_code.h"

#include <qrencode.h>

#include <memory>

std::optional<QrModules> encodeQrCode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 asks for the smallest version that holds the data.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    // The library returns null on failure, for example when the data exceeds the largest version.
    if (!code)
        return std::nullopt;
    QrModules modules;
    modules.size = code->width;
    modules.version = code->version;
    modules.dark.reserve(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
    // Only the lowest bit of each byte holds the colour; the others describe the module's role.
    // The row-by-row order matches the y * size + x lookup in isDark.
    for (int i = 0; i < code->width * code->width; ++i)
        modules.dark.push_back((code->data[i] & 1) != 0);
    return modules;
}

#pragma once

#include "screen_models/band/band_qr_code.h"

#include <QWidget>
#include <optional>

// The QR code of a join link: black square modules in a 116-px square with a 10-px margin, on a
// white box 6 px larger on every side.
class BandQrView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSquarePx = 116;
    static constexpr int kMarginPx = 10;
    static constexpr int kBoxOutsetPx = 6;

    explicit BandQrView(const QString &link, QWidget *parent = nullptr);

    const QString &link() const { return m_link; }
    const std::optional<QrModules> &code() const { return m_code; }
    QSize sizeHint() const override { return {kSquarePx + 2 * kBoxOutsetPx, kSquarePx + 2 * kBoxOutsetPx}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_link;
    std::optional<QrModules> m_code;
};

#pragma once

#include <QAbstractButton>
#include <QUrl>

class ExternalLinks;

// A compact text button in the link accent that opens its link outside the application.
class UrlLink final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qreal kDefaultFontPx = 12;

    UrlLink(ExternalLinks &links, const QString &label, const QUrl &url, const QString &tooltip, QWidget *parent = nullptr);

    QUrl url() const { return m_url; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QUrl m_url;
};

#pragma once

#include <QLabel>
#include <QUrl>

class ExternalLinks;

// A sentence whose first occurrence of `linkText` is a link (underlined, in the link accent)
// that opens `url` outside the application; without an occurrence, plain text. With a tooltip,
// the tooltip shows while the pointer is on the link.
class InlineUrlText final : public QLabel {
    Q_OBJECT
public:
    InlineUrlText(ExternalLinks &links, const QString &text, const QString &linkText, const QUrl &url,
                  const QString &tooltip = {}, QWidget *parent = nullptr);

    bool hasLink() const { return m_hasLink; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showLink();

    QString m_before;
    QString m_linkText;
    QString m_after;
    bool m_hasLink = false;
    bool m_overLink = false;
};

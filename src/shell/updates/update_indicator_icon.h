#pragma once

#include "shell/widgets/icon_button.h"

struct UpdateNotices;

// While the run's update check knows a newer version: the download icon in the primary colour,
// in the top-bar button style, with the tooltip "Update available - v" and the version; a press
// opens the download page. Hidden otherwise. It stays for the rest of the run, whatever became
// of the dialog.
class UpdateIndicatorIcon final : public IconButton {
    Q_OBJECT
public:
    explicit UpdateIndicatorIcon(UpdateNotices &notices, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void follow();

    UpdateNotices &m_notices;
};

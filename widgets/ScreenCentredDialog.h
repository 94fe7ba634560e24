// A dialog that opens in the middle of its screen's work area, not over its parent.
#pragma once

#include <QDialog>

namespace widgets {

class ScreenCentredDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScreenCentredDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    // The first time the dialog is shown, it takes its layout's size and moves to the middle of
    // the work area of its parent's screen (the primary screen without a parent).
    void setVisible(bool visible) override;

private:
    bool m_placed = false;
};

} // namespace widgets

// The "Lock Note" dialog: the password twice and whether the notes below change too; its unlock form.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The controls' object names are the form's: "Edit1" and "Edit2" (the password twice), "CheckBox1"
// (the notes below too), "Button2" (Lock or Unlock) and "Button1" (Cancel).
class LockDialog : public QDialog {
    Q_OBJECT
public:
    explicit LockDialog(QWidget* parent = nullptr);
    ~LockDialog() override;

    // Turns the dialog into its unlock form (caption, check box and button texts).
    void setUnlockForm();
    // The password as typed in the first box (blanks kept).
    QString password() const;
    // True when the notes below the selected one change too.
    bool recursive() const;

private:
    // The button is enabled only when both entries are equal and not blank.
    void updateLockButton();

    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_repeatEdit = nullptr;
    QCheckBox* m_childrenCheck = nullptr;
    QPushButton* m_lockButton = nullptr;
};

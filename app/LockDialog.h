// The "Lock Note" dialog: the password twice and whether the notes below change too; its unlock form.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmLock : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLock(QWidget* parent = nullptr);
    ~TfrmLock() override;

    // Turns the dialog into its unlock form (caption, check box and button texts).
    void setUnlockForm();
    // The password as typed in the first box (blanks kept).
    QString password() const;
    // True when the notes below the selected one change too.
    bool recursive() const;

    // The button is enabled only when both entries are equal and not blank.
    void Edit1Change();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
};

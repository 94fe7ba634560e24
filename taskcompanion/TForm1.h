// The Options dialog: the report's texts and mail addresses in "TaskTemplate.ini".
#pragma once

#include "widgets/ScreenCentredDialog.h"

class QLineEdit;
class QPushButton;

namespace dorvane {

// Opens in the middle of the screen.
class TForm1 : public widgets::ScreenCentredDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Each field := its key's value, empty when the key is missing.
    void LoadOptions(const QString& iniPath);
    // Writes the nine fields to their keys (empty ones too), keeping every other line of the file.
    [[nodiscard]] bool SaveOptions(const QString& iniPath, QString* error = nullptr) const;

    QLineEdit* edtSubject;
    QLineEdit* edtAddress;
    QLineEdit* edtCC;
    QLineEdit* edtBCC;
    QLineEdit* edtHello;
    QLineEdit* edtIntro;
    QLineEdit* edtClosing;
    QLineEdit* edtCustom1;
    QLineEdit* edtCustom2;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    struct Field {
        QLineEdit* edit;
        const char* section;
        const char* key;
    };
    QList<Field> fields() const;
};

} // namespace dorvane

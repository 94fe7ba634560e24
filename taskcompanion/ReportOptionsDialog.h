// The Options dialog: the report's texts and mail addresses in "TaskTemplate.ini".
#pragma once

#include "widgets/ScreenCentredDialog.h"

class QLineEdit;

namespace dorvane {

// Opens in the middle of the screen. The fields' object names are their controls' names ("edtSubject"..
// "edtCustom2"), the buttons' "Button1" (OK) and "Button2" (Cancel).
class ReportOptionsDialog : public widgets::ScreenCentredDialog {
    Q_OBJECT
public:
    explicit ReportOptionsDialog(QWidget* parent = nullptr);

    // Each field := its key's value, empty when the key is missing.
    void LoadOptions(const QString& iniPath);
    // Writes the nine fields to their keys (empty ones too), keeping every other line of the file.
    [[nodiscard]] bool SaveOptions(const QString& iniPath, QString* error = nullptr) const;

private:
    struct Field {
        QLineEdit* edit;
        const char* section;
        const char* key;
    };
    QList<Field> fields() const;

    QLineEdit* m_subjectEdit;
    QLineEdit* m_addressEdit;
    QLineEdit* m_ccEdit;
    QLineEdit* m_bccEdit;
    QLineEdit* m_helloEdit;
    QLineEdit* m_introEdit;
    QLineEdit* m_closingEdit;
    QLineEdit* m_custom1Edit;
    QLineEdit* m_custom2Edit;
};

} // namespace dorvane

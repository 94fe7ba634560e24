// Asks for a link's text and target.
#pragma once

#include <QDialog>

class QLineEdit;

namespace rtf {

class HyperlinkDialog : public QDialog
{
    Q_OBJECT

public:
    HyperlinkDialog(const QString& text, const QString& target, bool textEditable, QWidget* parent = nullptr);
    QString text() const;
    QString target() const;

private:
    QLineEdit* m_text;
    QLineEdit* m_target;
};

} // namespace rtf

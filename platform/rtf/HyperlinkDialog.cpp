// Asks for a link's text and target.
#include "platform/rtf/HyperlinkDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace rtf {

HyperlinkDialog::HyperlinkDialog(const QString& text, const QString& target, bool textEditable, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Hyperlink"));
    setObjectName(QStringLiteral("HyperlinkDialog"));
    m_text = new QLineEdit(text, this);
    m_text->setObjectName(QStringLiteral("TextEdit"));
    // When the text cannot be edited the field still shows it but is disabled, and text() then
    // returns it unchanged.
    m_text->setEnabled(textEditable);
    m_target = new QLineEdit(target, this);
    m_target->setObjectName(QStringLiteral("TargetEdit"));
    m_target->setPlaceholderText(QStringLiteral("https://"));
    auto* form = new QFormLayout(this);
    form->addRow(tr("Text:"), m_text);
    form->addRow(tr("Target:"), m_target);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString HyperlinkDialog::text() const { return m_text->text(); }
// The target is trimmed but the text is not, so spaces typed around the link text are kept.
QString HyperlinkDialog::target() const { return m_target->text().trimmed(); }

} // namespace rtf

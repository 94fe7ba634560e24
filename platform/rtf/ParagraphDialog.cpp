// The paragraph dialog: alignment, indents, spacing and line spacing of the selected paragraphs.
#include "platform/rtf/ParagraphDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace rtf {
namespace {
constexpr double kPixelsPerMm = 96.0 / 25.4;

// Makes a millimetre box for a length given in pixels. setValue clamps to the range, so a length
// over 500 mm shows as 500. Only the first-line box passes a negative minimum, which lets it hold
// a hanging indent.
QDoubleSpinBox* lengthBox(double pixels, double minimum, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(minimum, 500);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(pixels / kPixelsPerMm);
    return box;
}
} // namespace

ParagraphDialog::ParagraphDialog(const QTextBlockFormat& f, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Paragraph"));
    m_align = new QComboBox(this);
    m_align->addItem(tr("Left"), int(Qt::AlignLeft));
    m_align->addItem(tr("Centre"), int(Qt::AlignHCenter));
    m_align->addItem(tr("Right"), int(Qt::AlignRight));
    m_align->addItem(tr("Justify"), int(Qt::AlignJustify));
    // When the format has no horizontal alignment bit, no entry matches and the box stays on its
    // first entry, Left.
    setAlignment(f.alignment());
    m_left = lengthBox(f.leftMargin(), 0, this);
    m_right = lengthBox(f.rightMargin(), 0, this);
    m_first = lengthBox(f.textIndent(), -500, this);
    m_before = lengthBox(f.topMargin(), 0, this);
    m_after = lengthBox(f.bottomMargin(), 0, this);
    m_lineSpacing = new QComboBox(this);
    m_lineSpacing->addItem(tr("Single"), 100);
    m_lineSpacing->addItem(tr("1.5 lines"), 150);
    m_lineSpacing->addItem(tr("Double"), 200);
    // Only a proportional line height picks an entry. Any other height type, or a percentage with
    // no entry, leaves the box on Single.
    if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        setLineSpacingPercent(qRound(f.lineHeight()));
    auto* form = new QFormLayout(this);
    form->addRow(tr("Alignment:"), m_align);
    form->addRow(tr("Left indent:"), m_left);
    form->addRow(tr("Right indent:"), m_right);
    form->addRow(tr("First line:"), m_first);
    form->addRow(tr("Space before:"), m_before);
    form->addRow(tr("Space after:"), m_after);
    form->addRow(tr("Line spacing:"), m_lineSpacing);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void ParagraphDialog::setLeftIndent(double mm) { m_left->setValue(mm); }
void ParagraphDialog::setFirstLineIndent(double mm) { m_first->setValue(mm); }

void ParagraphDialog::setAlignment(Qt::Alignment alignment)
{
    // Only the horizontal bits are compared. When several entries share a bit with the value, the
    // last one checked wins; when none does, the current choice stays.
    const int a = int(alignment & Qt::AlignHorizontal_Mask);
    for (int i = 0; i < m_align->count(); ++i)
        if (a & m_align->itemData(i).toInt())
            m_align->setCurrentIndex(i);
}

void ParagraphDialog::setLineSpacingPercent(int percent)
{
    // A percentage with no entry, such as 120, is ignored and the current choice stays.
    const int i = m_lineSpacing->findData(percent);
    if (i >= 0)
        m_lineSpacing->setCurrentIndex(i);
}

QTextBlockFormat ParagraphDialog::format() const
{
    // The format starts empty and gets only the properties set here. Merged into a paragraph, it
    // changes those properties and leaves the others.
    QTextBlockFormat f;
    f.setAlignment(Qt::Alignment(m_align->currentData().toInt()));
    f.setLeftMargin(m_left->value() * kPixelsPerMm);
    f.setRightMargin(m_right->value() * kPixelsPerMm);
    f.setTextIndent(m_first->value() * kPixelsPerMm);
    f.setTopMargin(m_before->value() * kPixelsPerMm);
    f.setBottomMargin(m_after->value() * kPixelsPerMm);
    const int percent = m_lineSpacing->currentData().toInt();
    // Single spacing is stored as SingleHeight rather than 100 percent proportional. A dialog
    // opened on it sees no proportional height and so shows Single anyway.
    if (percent == 100)
        f.setLineHeight(0, QTextBlockFormat::SingleHeight);
    else
        f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    return f;
}

} // namespace rtf

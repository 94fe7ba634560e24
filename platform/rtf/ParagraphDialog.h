// The paragraph dialog: alignment, indents, spacing and line spacing of the selected paragraphs.
#pragma once

#include <QDialog>
#include <QTextBlockFormat>

class QComboBox;
class QDoubleSpinBox;

namespace rtf {

class ParagraphDialog : public QDialog
{
    Q_OBJECT

public:
    // Lengths are shown in millimetres.
    explicit ParagraphDialog(const QTextBlockFormat& format, QWidget* parent = nullptr);
    // The chosen properties, to merge into each selected paragraph.
    QTextBlockFormat format() const;

    void setLeftIndent(double mm);
    void setFirstLineIndent(double mm);
    void setAlignment(Qt::Alignment alignment);
    void setLineSpacingPercent(int percent);

private:
    QComboBox* m_align;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_first;
    QDoubleSpinBox* m_before;
    QDoubleSpinBox* m_after;
    QComboBox* m_lineSpacing;
};

} // namespace rtf

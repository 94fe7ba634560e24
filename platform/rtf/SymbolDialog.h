// The Insert Symbol dialog: characters of a chosen Unicode block in a grid; a double click picks one.
#pragma once

#include <QDialog>

class QComboBox;
class QTableWidget;

namespace rtf {

class SymbolDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SymbolDialog(QWidget* parent = nullptr);
    // The chosen character (empty when none).
    QString symbol() const;
    void selectBlock(int index);
    void selectSymbol(char32_t codePoint);

private:
    void fill();

    QComboBox* m_block;
    QTableWidget* m_grid;
};

} // namespace rtf

// The Insert Symbol dialog: characters of a chosen Unicode block in a grid; a double click picks one.
#include "platform/rtf/SymbolDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rtf {
namespace {
struct Block
{
    const char* name;
    char32_t first;
    char32_t last;
};
// The order of these entries is the order of the combo box items, so a combo index is an index
// into this array; fill and selectSymbol both depend on that.
constexpr Block kBlocks[] = {
    {"Latin-1 Supplement", 0xA1, 0xFF}, {"Latin Extended-A", 0x100, 0x17F}, {"Greek", 0x391, 0x3C9},
    {"Cyrillic", 0x401, 0x45F}, {"General Punctuation", 0x2010, 0x205E}, {"Currency Symbols", 0x20A0, 0x20C0},
    {"Letterlike Symbols", 0x2100, 0x214F}, {"Arrows", 0x2190, 0x21FF}, {"Mathematical Operators", 0x2200, 0x22FF},
    {"Box Drawing", 0x2500, 0x257F}, {"Geometric Shapes", 0x25A0, 0x25FF}, {"Miscellaneous Symbols", 0x2600, 0x26FF},
    {"Dingbats", 0x2700, 0x27BF},
};
// A code point at offset n from its block's first one sits at row n / 16, column n % 16; offset 35
// lands at row 2, column 3.
constexpr int kColumns = 16;
} // namespace

SymbolDialog::SymbolDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Insert Symbol"));
    m_block = new QComboBox(this);
    for (const Block& b : kBlocks)
        m_block->addItem(tr(b.name));
    m_grid = new QTableWidget(this);
    m_grid->setColumnCount(kColumns);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click has already made the clicked cell current, so symbol() returns that character
    // after the dialog closes.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    // Connected after the items are added, so filling the combo box calls fill no earlier than the
    // explicit call at the end.
    connect(m_block, &QComboBox::currentIndexChanged, this, &SymbolDialog::fill);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_block);
    layout->addWidget(m_grid);
    layout->addWidget(buttons);
    resize(560, 360);
    fill();
}

void SymbolDialog::fill()
{
    // The clamp keeps the lookup inside kBlocks when the combo box reports -1 for no selection.
    const Block& b = kBlocks[std::clamp(m_block->currentIndex(), 0, int(std::size(kBlocks)) - 1)];
    // Both ends are inclusive: Latin-1 Supplement, 0xA1 to 0xFF, gives 95 characters.
    const int count = int(b.last - b.first + 1);
    m_grid->clearContents();
    // Rounds up to whole rows: (95 + 15) / 16 = 6 rows, the last holding 15 characters and one
    // empty cell.
    m_grid->setRowCount((count + kColumns - 1) / kColumns);
    for (int i = 0; i < count; ++i) {
        const char32_t cp = b.first + char32_t(i);
        auto* item = new QTableWidgetItem(QString::fromUcs4(&cp, 1));
        item->setTextAlignment(Qt::AlignCenter);
        item->setData(Qt::UserRole, uint(cp));
        m_grid->setItem(i / kColumns, i % kColumns, item);
    }
}

QString SymbolDialog::symbol() const
{
    const QTableWidgetItem* item = m_grid->currentItem();
    // Empty when no cell is current or when the current cell is an empty one past a block's last
    // character.
    return item ? item->text() : QString();
}

void SymbolDialog::selectBlock(int index)
{
    m_block->setCurrentIndex(index);
}

void SymbolDialog::selectSymbol(char32_t codePoint)
{
    // The first block that contains the code point is used; a code point outside every block
    // leaves the dialog as it is.
    for (int i = 0; i < int(std::size(kBlocks)); ++i)
        if (codePoint >= kBlocks[i].first && codePoint <= kBlocks[i].last) {
            selectBlock(i);
            const int n = int(codePoint - kBlocks[i].first);
            // The grid holds this block's characters by now, because selectBlock refilled it when
            // the index changed.
            m_grid->setCurrentCell(n / kColumns, n % kColumns);
            return;
        }
}

} // namespace rtf

// A two-column grid of keys and values with at least one row.
#include "app/ValueListGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QScopedValueRollback>

namespace {

// The key text last accepted for an item, so keyChanged can tell a real change and put the old key
// back on refusal.
constexpr int kOldKeyRole = Qt::UserRole + 1;

// Keys match when equal or equal after the default locale's upper-casing: "Tag" and "TAG" are one
// key.
bool sameKey(const QString& a, const QString& b)
{
    const QLocale locale;
    return a == b || locale.toUpper(a) == locale.toUpper(b);
}

} // namespace

ValueListGrid::ValueListGrid(const QString& keyTitle, const QString& valueTitle, int options, QWidget* parent)
    : QTableWidget(0, 2, parent), m_options(options)
{
    setHorizontalHeaderLabels({keyTitle, valueTitle});
    // The two columns share the grid's width and follow it, so the values are never cut off.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Changes the grid makes itself run with m_filling set and are ignored; a user edit anywhere
    // in row 0 makes the empty row a real one.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling)
            return;
        if (item->row() == 0)
            m_placeholder = false;
        if (item->column() == 0)
            keyChanged(item);
    });
    clearRows();
}

void ValueListGrid::setRow(int row, const QString& key, const QString& value)
{
    // Ignores the itemChanged signals that setItem fires; the rollback restores the earlier value,
    // so clearRows and appendRow can nest this call.
    const QScopedValueRollback<bool> filling(m_filling, true);
    auto* k = new QTableWidgetItem(key);
    k->setData(kOldKeyRole, key);
    if (!(m_options & KeyEdit))
        k->setFlags(k->flags() & ~Qt::ItemIsEditable);
    setItem(row, 0, k);
    setItem(row, 1, new QTableWidgetItem(value));
}

void ValueListGrid::clearRows()
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    setRowCount(0);
    setRowCount(1);
    setRow(0, QString(), QString());
    m_placeholder = true;
}

void ValueListGrid::appendRow(const QString& key, const QString& value)
{
    // An empty list's row 0 is filled in place rather than leaving an empty row above the new one.
    if (isEmptyList()) {
        setRow(0, key, value);
        m_placeholder = false;
        return;
    }
    const QScopedValueRollback<bool> filling(m_filling, true);
    const int row = rowCount();
    insertRow(row);
    setRow(row, key, value);
}

void ValueListGrid::insertEmptyRow()
{
    // The empty row is only marked as real, so no second row appears; either way the last row's
    // key cell becomes current.
    if (isEmptyList()) {
        m_placeholder = false;
    } else {
        appendRow(QString(), QString());
    }
    setCurrentCell(rowCount() - 1, 0);
}

bool ValueListGrid::isEmptyList() const
{
    // After insertEmptyRow on an empty list the cells are still empty but m_placeholder is false,
    // so the list counts as having a row.
    return m_placeholder && rowCount() == 1 && key(0).isEmpty() && value(0).isEmpty();
}

QString ValueListGrid::key(int row) const
{
    const QTableWidgetItem* i = item(row, 0);
    return i ? i->text() : QString();
}

QString ValueListGrid::value(int row) const
{
    const QTableWidgetItem* i = item(row, 1);
    return i ? i->text() : QString();
}

QString ValueListGrid::valueOf(const QString& k) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (sameKey(key(row), k))
            return value(row);
    return QString();
}

void ValueListGrid::commitEdit()
{
    // commitData writes the editor's text into the item, which fires itemChanged and so runs the
    // key check before the editor closes.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ValueListGrid::keyChanged(QTableWidgetItem* item)
{
    const QString key = item->text();
    const QString old = item->data(kOldKeyRole).toString();
    if (key == old)
        return;
    bool taken = false;
    // Empty keys are never refused; the scan skips the edited row and stops at the first match.
    // With rows "Color" and "Size", typing "color" over "Size" is refused.
    if ((m_options & KeyUnique) && !key.isEmpty())
        for (int row = 0; row < rowCount() && !taken; ++row)
            taken = row != item->row() && sameKey(this->key(row), key);
    // Resetting the text fires itemChanged again; the guard keeps that from re-entering this
    // check.
    const QScopedValueRollback<bool> filling(m_filling, true);
    if (taken) {
        item->setText(old);
        emit keyRefused(key);
        return;
    }
    item->setData(kOldKeyRole, key);
}

void ValueListGrid::keyPressEvent(QKeyEvent* event)
{
    // Insert and Delete act on rows only outside an editor and without modifiers; other keys reach
    // the base class, where typing starts an edit.
    if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Insert && (m_options & KeyAdd)) {
            insertEmptyRow();
            return;
        }
        if (event->key() == Qt::Key_Delete && (m_options & KeyDelete)) {
            const int row = currentRow();
            if (row >= 0) {
                // The last row is emptied rather than removed, so the grid keeps at least one row.
                if (rowCount() > 1) {
                    removeRow(row);
                } else {
                    clearRows();
                }
            }
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

// The categories the reminders are listed by, as a tree model.
#include "widgets/ReminderCategoryModel.h"

#include "core/reminders/ReminderCategories.h"

namespace widgets {
namespace {

using core::reminders::reminderCategories;

// A row's internal id: 0 for a top-level category, its parent's row + 1 for a sub-category.
constexpr quintptr kTopLevel = 0;

} // namespace

ReminderCategoryModel::ReminderCategoryModel(QObject* parent) : QAbstractItemModel(parent) {}

// Swapping the callback changes no row, so each top-level row and then the block of its
// sub-categories is announced as changed in DecorationRole only, which lets views fetch the new
// icons without a reset.
void ReminderCategoryModel::setDecoration(std::function<QIcon(const QString&)> decoration)
{
    m_decoration = std::move(decoration);
    const auto& categories = reminderCategories();
    for (int top = 0; top < categories.size(); ++top) {
        const QModelIndex row = index(top, 0);
        emit dataChanged(row, row, {Qt::DecorationRole});
        // A dataChanged range needs a first and a last row, so a category without sub-categories
        // gets no second signal.
        if (const int children = rowCount(row); children > 0)
            emit dataChanged(index(0, 0, row), index(children - 1, 0, row), {Qt::DecorationRole});
    }
}

// The rows are derived from reminderCategories() on every call and nothing is cached, so the reset
// only makes views drop their indexes and ask again.
void ReminderCategoryModel::rebuild()
{
    beginResetModel();
    endResetModel();
}

// Searches two levels only. Without a parent name, only top-level names match. With one, the first
// top-level category of that name decides, and a child missing there gives an invalid index; later
// categories are not tried.
QModelIndex ReminderCategoryModel::indexOf(const QString& name, const QString& parent) const
{
    const auto& categories = reminderCategories();
    for (int top = 0; top < categories.size(); ++top) {
        if (parent.isEmpty()) {
            if (categories.at(top).name == name)
                return index(top, 0);
            continue;
        }
        if (categories.at(top).name != parent)
            continue;
        const int child = static_cast<int>(categories.at(top).children.indexOf(name));
        return child >= 0 ? index(child, 0, index(top, 0)) : QModelIndex();
    }
    return QModelIndex();
}

QModelIndex ReminderCategoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return QModelIndex();
    // The internal id encodes the parent: 0 for a top-level row, the parent's row + 1 below it. So
    // row 0 under top-level row 2 carries id 3, and the +1 keeps sub-category ids apart from
    // kTopLevel.
    return createIndex(row, column, parent.isValid() ? static_cast<quintptr>(parent.row()) + 1 : kTopLevel);
}

QModelIndex ReminderCategoryModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kTopLevel)
        return QModelIndex();
    // Reverses index(): id 3 gives top-level row 2 as the parent.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kTopLevel);
}

int ReminderCategoryModel::rowCount(const QModelIndex& parent) const
{
    const auto& categories = reminderCategories();
    if (!parent.isValid())
        return static_cast<int>(categories.size());
    // Only top-level rows in column 0 have children, so the tree stays two levels deep.
    if (parent.column() != 0 || parent.internalId() != kTopLevel)
        return 0;
    return static_cast<int>(categories.at(parent.row()).children.size());
}

int ReminderCategoryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ReminderCategoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const auto& categories = reminderCategories();
    const QString name = index.internalId() == kTopLevel
                             ? categories.at(index.row()).name
                             : categories.at(static_cast<int>(index.internalId() - 1)).children.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return name;
    case Qt::DecorationRole:
        if (m_decoration) {
            const QIcon icon = m_decoration(name);
            if (!icon.isNull())
                return icon;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags ReminderCategoryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Sub-categories are marked as never having children, so views need not ask their rowCount or
    // draw an expand mark.
    if (index.internalId() != kTopLevel)
        f |= Qt::ItemNeverHasChildren;
    return f;
}

} // namespace widgets

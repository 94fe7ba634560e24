// The reminders list as an item model: the rows of a category or a day, kept current from the collection's signals.
#include "app/ReminderListModel.h"

#include "core/Clock.h"
#include "core/reminders/ReminderCollection.h"
#include "platform/icons/Icons.h"

#include <unordered_set>

ReminderListModel::ReminderListModel(QObject* parent) : QAbstractItemModel(parent) {}

// Setting the same collection again does nothing. Otherwise the switch happens inside a model
// reset, so views drop every row of the old collection, and the old collection is disconnected
// first so its signals stop reaching this model.
void ReminderListModel::setReminders(TReminderCollection* reminders)
{
    if (m_reminders == reminders)
        return;
    beginReset();
    if (m_reminders)
        m_reminders->disconnect(this);
    m_reminders = reminders;
    if (reminders) {
        connect(reminders, &TReminderCollection::reminderAdded, this, [this] { sync(); });
        // The reminder is still in the collection when this signal comes, so 'sync' drops its row
        // now, while its pointer is still valid.
        connect(reminders, &TReminderCollection::reminderAboutToBeRemoved, this, [this](int index) {
            sync(m_reminders->at(index));
        });
        connect(reminders, &TReminderCollection::reminderChanged, this, [this] { sync(); });
        // A collection reset is bracketed by 'beginReset' and 'endReset', so the rows are rebuilt
        // once after it instead of being synced row by row.
        connect(reminders, &TReminderCollection::aboutToBeReset, this, &ReminderListModel::beginReset);
        connect(reminders, &TReminderCollection::reset, this, &ReminderListModel::endReset);
        // Dropping every row at once keeps views from reading pointers into a collection that is
        // going away.
        connect(reminders, &QObject::destroyed, this, [this] {
            beginReset();
            endReset();
        });
    }
    endReset();
}

void ReminderListModel::setListing(const ReminderListing& listing)
{
    // The same listing keeps the rows and only syncs them, so a view's selection survives; another
    // listing resets the model.
    if (listing == m_listing) {
        refresh();
        return;
    }
    beginReset();
    m_listing = listing;
    endReset();
}

void ReminderListModel::refresh()
{
    // During a reset 'endReset' rebuilds the rows anyway.
    if (!m_resetting)
        sync();
}

void ReminderListModel::beginReset()
{
    // Only one reset is open at a time: a second 'beginReset' does nothing, and 'endReset' without
    // an open reset does nothing, so 'beginResetModel' and 'endResetModel' stay paired.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
    // Cleared inside the reset so no view reads a pointer the collection may drop meanwhile.
    m_rows.clear();
}

void ReminderListModel::endReset()
{
    if (!m_resetting)
        return;
    // Filled before 'endResetModel' so views see the new rows when they query again.
    m_rows = wanted(nullptr);
    m_resetting = false;
    endResetModel();
}

std::vector<const TReminder*> ReminderListModel::wanted(const TReminder* leaving) const
{
    std::vector<const TReminder*> out;
    if (!m_reminders || m_listing.kind == ReminderListing::Kind::None)
        return out;
    // Read once, so every reminder is tested against the same day.
    const QDate today = core::Clock::today();
    for (int i = 0; i < m_reminders->Count(); ++i) {
        const TReminder* r = m_reminders->at(i);
        // 'leaving' is skipped although it is still in the collection, so its row goes before the
        // reminder does.
        if (r != leaving && isListed(*r, m_listing, today))
            out.push_back(r);
    }
    return out;
}

void ReminderListModel::sync(const TReminder* leaving)
{
    if (m_resetting)
        return;
    const std::vector<const TReminder*> want = wanted(leaving);
    // Gives constant-time lookup of whether a current row stays.
    const std::unordered_set<const TReminder*> stay(want.begin(), want.end());
    // Both lists follow the collection's order, so once the rows that went are gone the rows are
    // a part of what is wanted, in the same order, and the new ones go into the gaps.
    for (int row = static_cast<int>(m_rows.size()) - 1; row >= 0; --row) {
        // Removal runs from the last row back so the lower row numbers stay valid after each
        // erase. Example: rows A, B, C with A, C, D wanted: B at row 1 goes, leaving A, C.
        if (stay.count(m_rows[row]))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    for (int row = 0; row < static_cast<int>(want.size()); ++row) {
        // Continuing the example: rows 0 and 1 already hold A and C, and D is inserted at row 2.
        if (row < static_cast<int>(m_rows.size()) && m_rows[row] == want[row])
            continue;
        beginInsertRows(QModelIndex(), row, row);
        m_rows.insert(m_rows.begin() + row, want[row]);
        endInsertRows();
    }
    // The texts of rows that stayed may have changed, for example a new next time, so every cell
    // is reported; with no rows there is no valid range to report.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, ColumnCount - 1));
}

int ReminderListModel::rowOfId(const QString& id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // A linear search; the first matching row wins.
        if (m_rows[i]->ID == id)
            return static_cast<int>(i);
    }
    return -1;
}

QString ReminderListModel::idAt(int row) const
{
    // Out-of-range rows give an empty ID, which callers take as no reminder.
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[row]->ID : QString();
}

QModelIndex ReminderListModel::index(int row, int column, const QModelIndex& parent) const
{
    // A flat table: only top-level indexes with row and column in range are valid.
    if (parent.isValid() || row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column >= ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ReminderListModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int ReminderListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReminderListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReminderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return QVariant();
    const TReminder& r = *m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole: {
        // The texts are built from the reminder on each request, so they follow its current fields
        // with nothing stored.
        const ReminderRow row = rowOf(r, m_listing);
        switch (index.column()) {
        case CaptionColumn:
            return row.caption;
        case DateColumn:
            return row.date;
        case NextDateColumn:
            return row.nextDate;
        default:
            return QVariant();
        }
    }
    case Qt::DecorationRole:
        // Only the caption cell carries the icon.
        if (index.column() == CaptionColumn)
            return icons::get(QStringLiteral("view-calendar-list"));
        return QVariant();
    case IdRole:
        // Answered for every column of the row.
        return r.ID;
    default:
        return QVariant();
    }
}

QVariant ReminderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case CaptionColumn:
        return QStringLiteral("Caption");
    case DateColumn:
        return QStringLiteral("Date");
    case NextDateColumn:
        return QStringLiteral("Next Date");
    default:
        return QVariant();
    }
}

Qt::ItemFlags ReminderListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable the cells cannot be edited in a view.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Dorvane's list: the tasks active at one moment.
#include "taskcompanion/TaskListFilter.h"

#include "widgets/ProjectTreeModel.h"

namespace dorvane {

// invalidateFilter makes the proxy re-run filterAcceptsRow on every source row against the new
// moment.
void TaskListFilter::setMoment(const QDateTime& moment)
{
    m_moment = moment;
    invalidateFilter();
}

// Dates come from column 0 of the source row. A task from 09:00 to 17:00 is kept at exactly 09:00
// and at 17:00.
bool TaskListFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    const QDateTime start = row.data(widgets::ProjectTreeModel::StartDateRole).toDateTime();
    const QDateTime end = row.data(widgets::ProjectTreeModel::EndDateRole).toDateTime();
    return start <= m_moment && m_moment <= end;
}

} // namespace dorvane

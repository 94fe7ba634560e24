// Dorvane's list: the tasks of the projects model active at one moment.
#pragma once

#include <QDateTime>
#include <QSortFilterProxyModel>

namespace dorvane {

// Keeps the rows of a task list whose start and end enclose the moment (both ends included); the
// rows keep the model's order.
class TaskListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QDateTime moment() const { return m_moment; }
    void setMoment(const QDateTime& moment);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QDateTime m_moment;
};

} // namespace dorvane

// The categories the reminders are listed by, as a tree model for the reminders page and scripts' trees.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>

namespace widgets {

// "Today"; "Periodical" with "Daily", "Weekly", "Monthly", "Yearly"; "Once"; "Holidays";
// "Birthdays"; "Start in". The rows carry no data beyond their names: the reminders page knows a
// category by its name and its parent's.
class ReminderCategoryModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ReminderCategoryModel(QObject* parent = nullptr);

    // The icon of a category, by its name; none by default.
    void setDecoration(std::function<QIcon(const QString& name)> decoration);

    // Builds the category rows anew (a reset), as each load of the reminders file does: a view
    // loses its current category.
    void rebuild();

    // The row of the category 'name', under the top-level category 'parent' when that is given.
    QModelIndex indexOf(const QString& name, const QString& parent = QString()) const;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::function<QIcon(const QString&)> m_decoration;
};

} // namespace widgets

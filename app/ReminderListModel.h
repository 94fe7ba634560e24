// The reminders list as an item model: the rows of a category or a day, kept current from the collection's signals.
#pragma once

#include "app/ReminderList.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <vector>

class TReminderCollection;

class ReminderListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { CaptionColumn, DateColumn, NextDateColumn, ColumnCount };
    // The reminder's ID, on every cell of its row.
    static constexpr int IdRole = Qt::UserRole;

    explicit ReminderListModel(QObject* parent = nullptr);

    // The collection listed (not owned; null lists nothing). The model follows its signals.
    void setReminders(TReminderCollection* reminders);
    TReminderCollection* reminders() const { return m_reminders; }

    // What the list shows; the rows are made anew for another listing.
    void setListing(const ReminderListing& listing);
    const ReminderListing& listing() const { return m_listing; }
    // Lists again what the listing holds now (another day for "Today", reminders changed without
    // a word): rows come and go, the others stay, and so does the selection of a view.
    void refresh();

    // The row of the reminder with this ID, or -1; and the ID on a row.
    int rowOfId(const QString& id) const;
    QString idAt(int row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The reminders the listing holds now, in collection order, without 'leaving'.
    std::vector<const TReminder*> wanted(const TReminder* leaving) const;
    // Brings the rows to what the listing holds: removes and inserts single rows, then tells
    // that the remaining rows' texts may have changed.
    void sync(const TReminder* leaving = nullptr);
    void beginReset();
    void endReset();

    QPointer<TReminderCollection> m_reminders;
    ReminderListing m_listing;
    // The listed reminders; the collection's signals keep every pointer alive while it is here.
    std::vector<const TReminder*> m_rows;
    bool m_resetting = false;
};

// A notebook's hierarchy as an item model for tree views: it follows the notebook's TreeEvents()
// (rows inserted, removed and moved as they happen), shows captions and the note images, renames
// notes edited in place, moves notes dropped on another note, and sorts a row's children on demand.
#pragma once

#include "core/Object.h"
#include "core/Result.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>

#include <functional>
#include <memory>
#include <unordered_map>

class TNoteBook;

namespace widgets {

class NoteTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The role that gives a row's note identifier.
    static constexpr int NoteIdRole = Qt::UserRole;
    // The role that gives a row's image, by TNodeImage (the locked image for a locked note).
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit NoteTreeModel(TNoteBook* notebook, QObject* parent = nullptr);
    ~NoteTreeModel() override;

    // The images of the rows, by TNodeImage (none: no icons).
    void setImages(const QList<QIcon>& images);
    const QList<QIcon>& images() const { return m_images; }
    TNoteBook* notebook() const { return m_notebook.get(); }
    // The row of the note, or an invalid index.
    QModelIndex indexOf(const QString& id) const;
    static QString noteOf(const QModelIndex& index) { return index.data(NoteIdRole).toString(); }
    // Where the result of writing the index after a rename or a drop goes (none: it is dropped).
    void setSaveReport(std::function<void(const core::Result<>&)> report) { m_saveReport = std::move(report); }
    // Orders the row's children by caption, ignoring case; the notebook's own order stays as it is.
    // False when they were in order already. From then on a child whose caption changes takes its
    // place among them again.
    bool sortChildren(const QModelIndex& parent);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    // Copy too: a view whose drop target takes a copy must not remove the dragged row itself.
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    struct Item {
        QString id;
        Item* parent = nullptr;
        QList<Item*> children;
        bool sortedByCaption = false; // the children were sorted: a renamed one is placed again
    };
    void rebuild();
    Item* itemOf(const QString& id) const;
    QModelIndex indexOfItem(const Item* item) const;
    int rowOf(const Item* item) const;
    QString draggedNote(const QMimeData* data) const;
    void saved(const core::Result<>& result) const;

    core::ObjectRef<TNoteBook> m_notebook;
    Item m_top; // above the root: holds the root row
    std::unordered_map<QString, std::unique_ptr<Item>> m_items;
    QList<QIcon> m_images;
    std::function<void(const core::Result<>&)> m_saveReport;
    bool m_adding = false;
    Item* m_addParent = nullptr;
    int m_addRow = 0;
};

} // namespace widgets

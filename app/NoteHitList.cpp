// The lists of notes found by the search and by the tag filter.
#include "app/NoteHitList.h"

#include "core/notebook/TNode.h"
#include "core/notebook/TNote.h"
#include "platform/icons/Icons.h"

#include <QHeaderView>
#include <QIcon>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace hitlist {
namespace {

// Underlines the row under the mouse so captions look like links; State_MouseOver is only set
// because create() turns on mouse tracking and hover on the viewport.
class HotTrackDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_MouseOver)
            option->font.setUnderline(true);
    }
};

} // namespace

QTreeWidget* create(QWidget* parent, const QString& objectName)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setColumnCount(1);
    // One column stretched to the full width; there is no tree structure, so no root decoration.
    list->setHeaderLabels({QStringLiteral("Caption")});
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // These two settings make the view report hover and repaint rows as the mouse moves, which the
    // delegate depends on.
    list->setMouseTracking(true);
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    // Parented to the list, so it is deleted together with it.
    list->setItemDelegate(new HotTrackDelegate(list));
    return list;
}

QIcon noteIcon()
{
    return icons::get(QStringLiteral("text-x-generic"));
}

void fill(QTreeWidget* list, const QList<NoteHeading>& notes, const QIcon& icon)
{
    // Deletes the old rows first; an empty 'notes' leaves the list empty.
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (const NoteHeading& note : notes) {
        auto* item = new QTreeWidgetItem(QStringList(note.Caption));
        item->setIcon(0, icon);
        TNode node;
        node.ID = note.ID; // the only link from the row to its note; the other fields stay empty
        // Stored under Qt::UserRole in column 0, the place selectedId reads it from.
        item->setData(0, Qt::UserRole, QVariant::fromValue(node));
        items << item;
    }
    // All rows are added in one call rather than one insert per note.
    list->addTopLevelItems(items);
}

QString selectedId(const QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // Only the first selected row is read; with no selection the QVariant is null, fails
    // canConvert and gives an empty string.
    const QVariant node = selected.isEmpty() ? QVariant() : selected.first()->data(0, Qt::UserRole);
    return node.canConvert<TNode>() ? node.value<TNode>().ID : QString();
}

} // namespace hitlist

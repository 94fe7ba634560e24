// The recycle-bin image under the note tree: notes dragged from the tree are dropped on it, a click
// shows or hides the recycled notes.
#include "app/RecycleImage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>

RecycleImage::RecycleImage(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
}

bool RecycleImage::accepts(QDropEvent* event) const
{
    return acceptsFrom && acceptsFrom(event->source());
}

void RecycleImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void RecycleImage::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void RecycleImage::dragMoveEvent(QDragMoveEvent* event)
{
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    // Copy: the tree must not remove the dragged node itself; the move does that.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void RecycleImage::dropEvent(QDropEvent* event)
{
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit dropped(event->source());
}

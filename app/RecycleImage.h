// The recycle-bin image under the note tree: notes dragged from the tree are dropped on it, a click
// shows or hides the recycled notes.
#pragma once

#include <QLabel>

#include <functional>

class RecycleImage : public QLabel {
    Q_OBJECT
public:
    explicit RecycleImage(QWidget* parent = nullptr);

    // Whether a drag from that source may be dropped here; without it nothing is accepted.
    std::function<bool(QObject* source)> acceptsFrom;

signals:
    void clicked();
    // A drag was dropped; the move runs once the drag is over.
    void dropped(QObject* source);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool accepts(QDropEvent* event) const;
};

// A two-column grid of keys and values that always shows at least one row (empty while the
// list is empty): the tags grid, the tag editor's grid and the tag filter's grid.
#pragma once

#include <QString>
#include <QTableWidget>

class ValueListGrid : public QTableWidget {
    Q_OBJECT
public:
    enum KeyOption {
        KeyEdit = 1,   // key texts can be edited
        KeyAdd = 2,    // the Insert key adds a row
        KeyDelete = 4, // the Delete key removes the current row
        KeyUnique = 8, // a key that another row has is refused (letter case ignored)
    };

    ValueListGrid(const QString& keyTitle, const QString& valueTitle, int options, QWidget* parent = nullptr);

    // Removes every row with content, leaving the single empty row.
    void clearRows();
    // Appends a row (the empty row of an empty list takes it).
    void appendRow(const QString& key, const QString& value);
    // Appends an empty row, or makes the empty row of an empty list a row of its own; the new
    // row becomes the current one.
    void insertEmptyRow();
    // True while the grid shows nothing but the empty row of an empty list.
    bool isEmptyList() const;

    QString key(int row) const;
    QString value(int row) const;
    // The value of the first row with that key (letter case ignored); empty when there is none.
    QString valueOf(const QString& key) const;
    // Ends an edit in progress, keeping what was typed.
    void commitEdit();
    // True while a cell's editor is open.
    bool isEditing() const { return state() == EditingState; }

signals:
    // A key was refused because another row has it; the grid has put the old key back.
    void keyRefused(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setRow(int row, const QString& key, const QString& value);
    void keyChanged(QTableWidgetItem* item);

    int m_options;
    bool m_placeholder = true; // row 0 is the empty row of an empty list
    bool m_filling = false;
};

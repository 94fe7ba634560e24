// The Tag Filter page beside the note tree.
#include "app/TagFilterPage.h"

#include "app/NoteHitList.h"
#include "app/ValueListGrid.h"
#include "core/AtomicFile.h"
#include "core/CommandGuard.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/notebook/TNoteBook.h"
#include "core/notebook/TagFilter.h"
#include "platform/icons/Icons.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using core::notebook::TagFilterMode;
using core::notebook::TagFilterRow;

namespace {

// One filter row per grid row, in grid order, including rows with an empty key or condition.
QList<TagFilterRow> filterRows(const ValueListGrid* grid)
{
    QList<TagFilterRow> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows.append({grid->key(r), grid->value(r)});
    return rows;
}

} // namespace

// Saved filters live in a Filters folder under the program folder, used both for saving and for
// the filters menu.
QString TagFilterPage::filtersFolder()
{
    return core::programFolder() + QStringLiteral("/Filters");
}

// The notebook is fetched through the callback at each use, so the page follows whichever notebook
// is current and copes with none.
TagFilterPage::TagFilterPage(std::function<TNoteBook*()> noteBook, QWidget* parent)
    : QWidget(parent), m_noteBook(std::move(noteBook))
{
    setObjectName(QStringLiteral("tsTagFilter"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar5"));
    // Buttons with hints only: icons, so the bar fits the page at its usual width.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_tagBox = new QComboBox(m_toolBar);
    m_tagBox->setObjectName(QStringLiteral("cbTags"));
    m_tagBox->setEditable(false);
    // The list takes the bar's free width, whatever the length of the tag names, so that the buttons
    // beside it stay on the page.
    m_tagBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_tagBox->setMinimumContentsLength(8);
    m_tagBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolBar->addWidget(m_tagBox);
    auto button = [this](const char* name, const QString& text, const QString& hint, const char* picture) {
        auto* b = new QToolButton(m_toolBar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(icons::get(QLatin1String(picture)));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        m_toolBar->addWidget(b);
        return b;
    };
    m_addTagButton = button("tbAddTag", QStringLiteral("Add"), QStringLiteral("Add Tag"), "list-add");
    m_saveButton = button("tbSaveFilter", QStringLiteral("Save"), QStringLiteral("SaveFilter"), "document-save");
    m_filtersMenu = new QMenu(this);
    m_filtersMenu->setObjectName(QStringLiteral("mnuFilters"));
    // Clicking the button itself saves the filter; its arrow opens the list of saved filters,
    // rebuilt each time it is about to show.
    m_saveButton->setMenu(m_filtersMenu);
    m_saveButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_clearButton = button("tbClearFilter", QStringLiteral("Clear"), QStringLiteral("Clear Filter"), "edit-clear");

    // The filter grid allows only deleting rows; tags enter it through addTag or loadFilter.
    m_rows = new ValueListGrid(QStringLiteral("Key"), QStringLiteral("Condition"), ValueListGrid::KeyDelete, this);
    m_rows->setObjectName(QStringLiteral("Filter"));

    m_conditionPanel = new QWidget(this);
    m_conditionPanel->setObjectName(QStringLiteral("Panel5"));
    auto* panel = new QHBoxLayout(m_conditionPanel);
    panel->setContentsMargins(4, 2, 4, 2);
    m_conditionBox = new QComboBox(m_conditionPanel);
    m_conditionBox->setObjectName(QStringLiteral("cbCond"));
    // The item index is used as a TagFilterMode value in addTag and filter, so the items must stay
    // in the order of that enumeration.
    m_conditionBox->addItems({QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("TAG EXISTS")});
    m_conditionBox->setCurrentIndex(0);
    m_filterButton = new QPushButton(QStringLiteral("Filter"), m_conditionPanel);
    m_filterButton->setObjectName(QStringLiteral("btnFilter2"));
    panel->addWidget(m_conditionBox, 1);
    panel->addWidget(m_filterButton);

    m_noteList = hitlist::create(this, QStringLiteral("lvFilter"));

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar2"));
    m_progress->setTextVisible(false);

    page->addWidget(m_toolBar);
    page->addWidget(m_rows, 1);
    page->addWidget(m_conditionPanel);
    page->addWidget(m_noteList, 2);
    page->addWidget(m_progress);

    connect(m_addTagButton, &QToolButton::clicked, this, core::guarded([this] { addTag(); }));
    connect(m_clearButton, &QToolButton::clicked, this, core::guarded([this] { clearFilter(); }));
    connect(m_saveButton, &QToolButton::clicked, this, core::guarded([this] { saveFilter(); }));
    connect(m_filtersMenu, &QMenu::aboutToShow, this, core::guarded([this] { fillFiltersMenu(); }));
    connect(m_filterButton, &QPushButton::clicked, this, core::guarded([this] { filter(); }));
    // Both a click and a selection change open the note; m_listEventsHeld keeps this quiet while
    // filter clears and refills the list.
    connect(m_noteList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) {
        if (!m_listEventsHeld)
            core::runGuarded([this] { openSelectedNote(); });
    });
    connect(m_noteList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_listEventsHeld)
            core::runGuarded([this] { openSelectedNote(); });
    });
}

void TagFilterPage::refreshTagNames()
{
    // Cleared first, so without a notebook the list ends up empty; otherwise the first tag name is
    // preselected.
    m_tagBox->clear();
    QStringList names;
    if (TNoteBook* noteBook = m_noteBook())
        noteBook->FillTagList(names);
    m_tagBox->addItems(names);
    if (m_tagBox->count() > 0)
        m_tagBox->setCurrentIndex(0);
}

void TagFilterPage::addTag()
{
    const QString name = m_tagBox->currentText();
    if (name.isEmpty())
        return;
    // Except in OR mode a tag already in the grid is not added again; in OR mode the same tag may
    // appear on several rows.
    if (m_conditionBox->currentIndex() != int(TagFilterMode::Or))
        for (int r = 0; r < m_rows->rowCount(); ++r)
            if (m_rows->key(r) == name)
                return;
    m_rows->appendRow(name, QString());
}

void TagFilterPage::clearFilter()
{
    m_rows->clearRows();
}

void TagFilterPage::filter()
{
    {
        // Held only around clearing; the rollback restores the flag as the block ends, before the
        // search starts.
        const QScopedValueRollback held(m_listEventsHeld, true);
        m_noteList->clear();
    }
    m_rows->commitEdit();
    // The index is clamped to 0..2, so an empty box with index -1 searches in AND mode.
    const auto mode = TagFilterMode(qBound(0, m_conditionBox->currentIndex(), 2));
    TNoteBook* noteBook = m_noteBook();
    if (!noteBook)
        return;
    const TNoteCollection& notes = *noteBook->NoteCollection();
    // qMax keeps the range valid for an empty collection, giving 0..0; the callback below moves
    // the bar with each note's index.
    m_progress->setRange(0, qMax(0, notes.Count() - 1));
    const QList<NoteHeading> listed =
        core::notebook::filterNotes(notes, filterRows(m_rows), mode, [this](int i) { m_progress->setValue(i); });
    // Filled to the end even when no note matched or the collection is empty.
    m_progress->setValue(m_progress->maximum());

    // Held during the fill so adding items and selection changes do not open a note.
    const QScopedValueRollback held(m_listEventsHeld, true);
    hitlist::fill(m_noteList, listed, hitlist::noteIcon());
}

void TagFilterPage::openSelectedNote()
{
    // With nothing selected the ID is empty and no noteChosen is emitted.
    const QString id = hitlist::selectedId(m_noteList);
    if (!id.isEmpty())
        emit noteChosen(id);
}

void TagFilterPage::saveFilter()
{
    const QString folder = filtersFolder();
    // The folder is created first so the save dialog can open inside it.
    QDir().mkpath(folder);
    const QString path = widgets::Prompts::saveFileName(this, QStringLiteral("Save Filter"), folder,
                                                        QStringLiteral("Filter files (*.filter)"),
                                                        QStringLiteral("filter"));
    if (!path.isEmpty())
        saveFilterTo(path);
}

void TagFilterPage::saveFilterTo(const QString& path)
{
    m_rows->commitEdit();
    // With the program's drive gone nothing is written.
    if (path.isEmpty() || !QFileInfo(core::programFolder()).isDir())
        return;
    // writeFileAtomic writes the whole filter or reports failure; the failure text is passed on
    // through notSaved.
    const core::Result<> written = core::writeFileAtomic(path, core::notebook::filterFileBytes(filterRows(m_rows)));
    if (!written) // the rows stay in the grid
        emit notSaved(QStringLiteral("The filter could not be saved. ") + written.error().message);
}

void TagFilterPage::fillFiltersMenu()
{
    m_filtersMenu->clear();
    // Hidden and system files are listed too, sorted by name without regard to case.
    const QFileInfoList entries =
        QDir(filtersFolder())
            .entryInfoList({QStringLiteral("*.filter")}, QDir::Files | QDir::Hidden | QDir::System,
                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // The path rides with the item: a name with "&" is shown as it is and loads.
        QString caption = entry.fileName();
        // A single ampersand in action text marks a shortcut letter, so each is doubled:
        // "a&b.filter" is shown as written.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = m_filtersMenu->addAction(caption);
        const QString path = entry.absoluteFilePath();
        item->setData(path);
        // The path is captured by value, so each menu item loads its own file.
        connect(item, &QAction::triggered, this, core::guarded([this, path] { loadFilter(path); }));
    }
}

void TagFilterPage::loadFilter(const QString& path)
{
    // A missing path or a folder is ignored silently; a file that cannot be opened is logged
    // instead.
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        core::writeLog(path + QStringLiteral(": ") + file.errorString());
        return;
    }
    const QList<TagFilterRow> rows = core::notebook::parseFilterFile(file.readAll());
    // The grid is cleared after parsing, so the loaded filter replaces the current rows, even when
    // the file yields none.
    clearFilter();
    for (const TagFilterRow& row : rows)
        m_rows->appendRow(row.TagName, row.Condition);
}

// The Tag Filter page of the main window: rows of tag names and conditions, the notes whose tags
// hold them, and the filters saved as ".filter" files in the folder "Filters" beside the program.
#include "app/Main.h"
#include "app/NoteHitList.h"

#include "app/ValueListGrid.h"
#include "platform/icons/Icons.h"
#include "core/AtomicFile.h"
#include "core/CommandGuard.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/notebook/TagFilter.h"

#include <QAction>
#include <QHash>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using core::notebook::TagFilterMode;
using core::notebook::TagFilterRow;

namespace {

constexpr int kTagFilterPage = 2;

// Hot tracking: the caption under the mouse is underlined.
QList<TagFilterRow> filterRows(const ValueListGrid* grid)
{
    QList<TagFilterRow> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows.append({grid->key(r), grid->value(r)});
    return rows;
}

} // namespace

QString MainWindow::filtersFolder()
{
    return core::programFolder() + QStringLiteral("/Filters");
}

void MainWindow::createTagFilterPage()
{
    auto* page = new QVBoxLayout(tsTagFilter);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);

    ToolBar5 = new QToolBar(tsTagFilter);
    ToolBar5->setObjectName(QStringLiteral("ToolBar5"));
    // Buttons with hints only: icons, so the bar fits the page at its usual width.
    ToolBar5->setToolButtonStyle(Qt::ToolButtonIconOnly);
    cbTags = new QComboBox(ToolBar5);
    cbTags->setObjectName(QStringLiteral("cbTags"));
    cbTags->setEditable(false);
    // The list takes the bar's free width, whatever the length of the tag names, so that the buttons
    // beside it stay on the page.
    cbTags->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTags->setMinimumContentsLength(8);
    cbTags->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ToolBar5->addWidget(cbTags);
    auto button = [this](const QString& name, const QString& text, const QString& hint) {
        static const QHash<QString, QString> pictures = {
            {QStringLiteral("tbAddTag"), QStringLiteral("list-add")},
            {QStringLiteral("tbSaveFilter"), QStringLiteral("document-save")},
            {QStringLiteral("tbClearFilter"), QStringLiteral("edit-clear")},
        };
        auto* b = new QToolButton(ToolBar5);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(icons::get(pictures.value(name)));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        ToolBar5->addWidget(b);
        return b;
    };
    tbAddTag = button(QStringLiteral("tbAddTag"), QStringLiteral("Add"), QStringLiteral("Add Tag"));
    tbSaveFilter = button(QStringLiteral("tbSaveFilter"), QStringLiteral("Save"), QStringLiteral("SaveFilter"));
    mnuFilters = new QMenu(this);
    mnuFilters->setObjectName(QStringLiteral("mnuFilters"));
    tbSaveFilter->setMenu(mnuFilters);
    tbSaveFilter->setPopupMode(QToolButton::MenuButtonPopup);
    tbClearFilter = button(QStringLiteral("tbClearFilter"), QStringLiteral("Clear"), QStringLiteral("Clear Filter"));

    Filter = new ValueListGrid(QStringLiteral("Key"), QStringLiteral("Condition"), ValueListGrid::KeyDelete, tsTagFilter);
    Filter->setObjectName(QStringLiteral("Filter"));

    Panel5 = new QWidget(tsTagFilter);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* panel = new QHBoxLayout(Panel5);
    panel->setContentsMargins(4, 2, 4, 2);
    cbCond = new QComboBox(Panel5);
    cbCond->setObjectName(QStringLiteral("cbCond"));
    cbCond->addItems({QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("TAG EXISTS")});
    cbCond->setCurrentIndex(0);
    btnFilter2 = new QPushButton(QStringLiteral("Filter"), Panel5);
    btnFilter2->setObjectName(QStringLiteral("btnFilter2"));
    panel->addWidget(cbCond, 1);
    panel->addWidget(btnFilter2);

    lvFilter = hitlist::create(tsTagFilter, QStringLiteral("lvFilter"));

    ProgressBar2 = new QProgressBar(tsTagFilter);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setTextVisible(false);

    page->addWidget(ToolBar5);
    page->addWidget(Filter, 1);
    page->addWidget(Panel5);
    page->addWidget(lvFilter, 2);
    page->addWidget(ProgressBar2);

    connect(PageControl3, &QTabWidget::currentChanged, this,
            [this](int index) { core::runGuarded([this, index] { PageControl3Change(index); }); });
    connect(tbAddTag, &QToolButton::clicked, this, [this] { core::runGuarded([this] { tbAddTagClick(); }); });
    connect(tbClearFilter, &QToolButton::clicked, this, [this] { core::runGuarded([this] { tbClearFilterClick(); }); });
    connect(tbSaveFilter, &QToolButton::clicked, this, [this] { core::runGuarded([this] { tbSaveFilterClick(); }); });
    connect(mnuFilters, &QMenu::aboutToShow, this, [this] { core::runGuarded([this] { mnuFiltersPopup(); }); });
    connect(btnFilter2, &QPushButton::clicked, this, [this] { core::runGuarded([this] { btnFilter2Click(); }); });
    connect(lvFilter, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) {
        if (!m_filterEventsHeld)
            core::runGuarded([this] { lvFilterClick(); });
    });
    connect(lvFilter, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_filterEventsHeld)
            core::runGuarded([this] { lvFilterClick(); });
    });
}

void MainWindow::PageControl3Change(int index)
{
    if (index == kTagFilterPage) {
        cbTags->clear();
        QStringList names;
        if (NoteBook)
            NoteBook->FillTagList(names);
        cbTags->addItems(names);
    }
    if (cbTags->count() > 0)
        cbTags->setCurrentIndex(0);
}

void MainWindow::tbAddTagClick()
{
    const QString name = cbTags->currentText();
    if (name.isEmpty())
        return;
    // The same tag twice only where the rows combine with OR.
    if (cbCond->currentIndex() != int(TagFilterMode::Or))
        for (int r = 0; r < Filter->rowCount(); ++r)
            if (Filter->key(r) == name)
                return;
    Filter->appendRow(name, QString());
}

void MainWindow::tbClearFilterClick()
{
    Filter->clearRows();
}

void MainWindow::btnFilter2Click()
{
    {
        const bool held = m_filterEventsHeld;
        m_filterEventsHeld = true;
        lvFilter->clear();
        m_filterEventsHeld = held;
    }
    Filter->commitEdit();
    const auto mode = TagFilterMode(qBound(0, cbCond->currentIndex(), 2));
    if (!NoteBook)
        return;
    const TNoteCollection& notes = *NoteBook->NoteCollection();
    ProgressBar2->setRange(0, qMax(0, notes.Count() - 1));
    const QList<const TNote*> listed =
        core::notebook::filterNotes(notes, filterRows(Filter), mode, [this](int i) { ProgressBar2->setValue(i); });
    ProgressBar2->setValue(ProgressBar2->maximum());

    const QList<QIcon> images = noteTreeImages();
    const bool held = m_filterEventsHeld;
    m_filterEventsHeld = true;
    hitlist::fill(lvFilter, listed, images.size() > niLeaf ? images.at(niLeaf) : QIcon());
    m_filterEventsHeld = held;
}

void MainWindow::lvFilterClick()
{
    const QString id = hitlist::selectedId(lvFilter);
    if (id.isEmpty() || !NoteBook)
        return;
    NoteBook->GoToNote(id);
}

void MainWindow::tbSaveFilterClick()
{
    const QString folder = filtersFolder();
    QDir().mkpath(folder);
    QFileDialog dialog(nullptr, QStringLiteral("Save Filter"), folder, QStringLiteral("Filter files (*.filter)"));
    dialog.setObjectName(QStringLiteral("SaveFilterDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("filter"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveFilterTo(dialog.selectedFiles().first());
}

void MainWindow::saveFilterTo(const QString& path)
{
    Filter->commitEdit();
    // With the program's drive gone nothing is written.
    if (path.isEmpty() || !QFileInfo(core::programFolder()).isDir())
        return;
    QString error;
    if (!core::writeFileAtomic(path, core::notebook::filterFileBytes(filterRows(Filter)), &error))
        reportNotSaved(QStringLiteral("The filter could not be saved. ") + error); // the rows stay in the grid
}

void MainWindow::mnuFiltersPopup()
{
    mnuFilters->clear();
    const QFileInfoList entries = QDir(filtersFolder())
                                      .entryInfoList({QStringLiteral("*.filter")},
                                                     QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // The path rides with the item: a name with "&" is shown as it is and loads.
        QString caption = entry.fileName();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = mnuFilters->addAction(caption);
        item->setData(entry.absoluteFilePath());
        const QString path = entry.absoluteFilePath();
        connect(item, &QAction::triggered, this, [this, path] { core::runGuarded([this, path] { MenuClick2(path); }); });
    }
}

void MainWindow::MenuClick2(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        core::writeLog(path + QStringLiteral(": ") + file.errorString());
        return;
    }
    const QList<TagFilterRow> rows = core::notebook::parseFilterFile(file.readAll());
    tbClearFilterClick();
    for (const TagFilterRow& row : rows)
        Filter->appendRow(row.TagName, row.Condition);
}

// The Tag Editor dialog.
#include "app/TagEditor.h"
#include "app/NotebookResult.h"

#include "app/ValueListGrid.h"
#include "platform/icons/Icons.h"
#include "core/CommandGuard.h"
#include "core/notebook/TNoteBook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TfrmTagEditor::TfrmTagEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTagEditor"));
    setWindowTitle(QStringLiteral("Tag Editor"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(268, 354);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolButton1 = ToolBar1->addAction(icons::get(QStringLiteral("tag")), QStringLiteral("Insert"));
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setToolTip(QStringLiteral("Insert New Tag"));
    connect(ToolButton1, &QAction::triggered, this, [this] { core::runGuarded([this] { ToolButton1Click(); }); });
    ToolButton2 = ToolBar1->addAction(icons::get(QStringLiteral("edit-delete")), QStringLiteral("Delete"));
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setToolTip(QStringLiteral("Delete all tags"));
    ToolButton2->setVisible(false);

    Tags = new ValueListGrid(QStringLiteral("Tag"), QStringLiteral("Default Value"),
                             ValueListGrid::KeyEdit | ValueListGrid::KeyAdd | ValueListGrid::KeyUnique, this);
    Tags->setObjectName(QStringLiteral("Tags"));
    connect(Tags, &ValueListGrid::keyRefused, this, [this](const QString& key) {
        QMessageBox::warning(this, QStringLiteral("Tag Editor"),
                             QStringLiteral("A tag named \"") + key + QStringLiteral("\" is in the list already."));
    });

    CheckBox1 = new QCheckBox(QStringLiteral("Process current node only"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* check = new QHBoxLayout;
    check->setContentsMargins(8, 0, 8, 0);
    check->addWidget(CheckBox1);
    layout->addWidget(ToolBar1);
    layout->addWidget(Tags, 1);
    layout->addLayout(check);
    layout->addLayout(buttons);
}

void TfrmTagEditor::ToolButton1Click()
{
    Tags->insertEmptyRow();
    Tags->setFocus();
}

void TfrmTagEditor::LoadTags()
{
    const TNote* note = m_notebook ? m_notebook->GetNoteByID(m_noteId) : nullptr;
    if (!note)
        return;
    for (int i = 0; i < note->TagCollection.Count(); ++i) {
        const TTag* tag = note->TagCollection.at(i);
        Tags->appendRow(tag->TagName, tag->DefaultValue);
    }
}

void TfrmTagEditor::StoreTags()
{
    TNote* note = m_notebook ? m_notebook->GetNoteByID(m_noteId) : nullptr;
    if (!note)
        return;
    Tags->commitEdit();
    for (int row = 0; row < Tags->rowCount(); ++row) {
        const QString key = Tags->key(row);
        if (key.isEmpty())
            continue;
        const QString value = Tags->valueOf(key);
        if (TTag* tag = note->TagCollection.GetTag(key))
            tag->DefaultValue = value;
        else
            note->TagCollection.AddTag(key, QString(), value);
    }
    const bool handDown = !CheckBox1->isChecked();
    reportNotebookResult(m_notebook->SaveTags(m_noteId, handDown));
    // Handed-down tags are written at once too, not left for the next write of the index.
    if (handDown)
        reportNotebookResult(m_notebook->Save(false));
}

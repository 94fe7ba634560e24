// The class library's part that scripts reach: collections, string lists, widgets and controls.
#include "scripting/ClassLibrary.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "scripting/ClassBinder.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

#include <functional>
#include <stdexcept>

namespace scripting {

using script::RunError;

// The row's UserRole text is captured at creation as the key that row() later compares against.
TreeNodeRef::TreeNodeRef(QTreeView* view, const QModelIndex& row)
    : m_view(view), m_row(row), m_key(row.data(Qt::UserRole).toString())
{
}

// Defaulted, so destroying a TreeNodeRef leaves the view and its model untouched.
TreeNodeRef::~TreeNodeRef() = default;

// Returns an invalid index when the view is gone, the stored index is invalid, the view now shows
// another model, or the row's UserRole text differs from the captured key. For example, a node
// made on note A at row 3 stops resolving once A is removed and note B moves to row 3.
QModelIndex TreeNodeRef::row() const
{
    // A row whose note was removed and another put at its place is not taken for it.
    if (!m_view || !m_row.isValid() || m_row.model() != m_view->model() || m_row.data(Qt::UserRole).toString() != m_key)
        return QModelIndex();
    // Only reached when all four checks pass.
    return m_row;
}

// A stale row resolves to an invalid QModelIndex, whose data is an empty QVariant, so the text
// comes back as an empty string.
QString TreeNodeRef::text() const
{
    return row().data(Qt::DisplayRole).toString();
}

// Follows the same path as text(), so a stale node gives an empty ID.
QString TreeNodeRef::noteId() const
{
    return row().data(Qt::UserRole).toString();
}

// Nil stands for "no row" here, so callers can hand back a missing row without a check of their
// own.
Value wrapTreeRow(QTreeView* view, const QModelIndex& row)
{
    if (!view || !row.isValid())
        return Value::null();
    // Each call makes a new script-owned reference, so two wraps of the same row are separate
    // objects.
    return wrap(ScriptObjects::adopt(std::make_unique<TreeNodeRef>(view, row)));
}

// Nil passes through as null for the caller to handle. Only a node reporting isGone raises a run
// error, and that error carries the caller's label.
TreeNodeRef* treeNodeOf(const Value& v, const QString& what)
{
    TreeNodeRef* node = maybe<TreeNodeRef>(v, what);
    if (node && node->isGone())
        throw RunError(QStringLiteral("Access to a freed object (%1)").arg(what));
    return node;
}

namespace {
// The file name a file routine was given; an empty name is refused before any file is touched.
QString fileNameArg(CallContext& c)
{
    // trimmed() also refuses a name made only of spaces, such as "   ".
    const QString name = c.arg(0).toString();
    if (name.trimmed().isEmpty())
        throw RunError(QStringLiteral("No file name given"));
    return name;
}
} // namespace

// Adds members to TCollection, TCollectionItem and TStringList, which are looked up with findClass
// rather than created. It then registers TControl, TRichViewEdit and TTreeNode.
void registerClassLibrary()
{
    using script::ClassInfo;
    auto& reg = script::Registry::instance();

    // findClass gives a const pointer, and the cast lets members be added to the existing class.
    auto* coll = const_cast<ClassInfo*>(reg.findClass(QStringLiteral("TCollection")));
    // The trailing true is passed for every accessor behind a property, as ClassBinder::property
    // does.
    reg.registerMethod(coll, QStringLiteral("function TCollection_GetCount(Self:TCollection):Integer;"),
                       [](CallContext& c) { return Value(self<core::Collection>(c).Count()); }, true);
    reg.registerMethod(coll,
                       QStringLiteral("function TCollection_GetItems(Self:TCollection;Index: Integer):TCollectionItem;"),
                       [](CallContext& c) { return wrap(self<core::Collection>(c).Items(c.arg(0).toInt32())); }, true);
    // Count has no write accessor, so scripts can only read it.
    reg.registerProperty(coll, QStringLiteral("property Count:Integer read TCollection_GetCount;"));
    // Items is read-only, so elements are replaced through their own properties, not by
    // assignment.
    reg.registerProperty(coll, QStringLiteral("property Items[Index: Integer]:TCollectionItem read TCollection_GetItems;"));
    // Delete hands the index to the collection as it is narrowed with toInt32, with no check here.
    reg.registerMethod(coll, QStringLiteral("procedure Delete(Index: Integer);"), [](CallContext& c) {
        self<core::Collection>(c).Delete(c.arg(0).toInt32());
        return Value();
    });

    // Collection items gain Index and Collection, both read-only.
    auto* item = const_cast<ClassInfo*>(reg.findClass(QStringLiteral("TCollectionItem")));
    reg.registerMethod(item, QStringLiteral("function TCollectionItem_GetIndex(Self:TCollectionItem):Integer;"),
                       [](CallContext& c) { return Value(self<core::CollectionItem>(c).index()); }, true);
    reg.registerMethod(item,
                       QStringLiteral("function TCollectionItem_GetCollection(Self:TCollectionItem):TCollection;"),
                       [](CallContext& c) { return wrap(self<core::CollectionItem>(c).collection()); }, true);
    reg.registerProperty(item, QStringLiteral("property Index:Integer read TCollectionItem_GetIndex;"));
    reg.registerProperty(item, QStringLiteral("property Collection:TCollection read TCollectionItem_GetCollection;"));

    // TStringList gets a constructor and destructor here, so lists made by scripts are
    // script-owned through adopt and freed through destroyObject.
    auto* list = const_cast<ClassInfo*>(reg.findClass(QStringLiteral("TStringList")));
    reg.registerMethod(list, QStringLiteral("constructor Create;"), [](CallContext&) {
        return wrap(ScriptObjects::adopt(std::make_unique<core::StringList>()));
    });
    reg.registerMethod(list, QStringLiteral("destructor Destroy;"), destroyObject);
    reg.registerMethod(list, QStringLiteral("function Add(const S: string): Integer;"),
                       [](CallContext& c) { return Value(self<core::StringList>(c).Add(c.arg(0).toString())); });
    reg.registerMethod(list, QStringLiteral("procedure Delete(Index: Integer);"), [](CallContext& c) {
        self<core::StringList>(c).Delete(c.arg(0).toInt32());
        return Value();
    });
    reg.registerMethod(list, QStringLiteral("procedure Clear;"), [](CallContext& c) {
        self<core::StringList>(c).Clear();
        return Value();
    });
    // Matches whole lines exactly and case-sensitively, giving -1 when absent. The qsizetype
    // result is narrowed to int.
    reg.registerMethod(list, QStringLiteral("function IndexOf(const S: string): Integer;"), [](CallContext& c) {
        return Value(static_cast<int>(self<core::StringList>(c).lines().indexOf(c.arg(0).toString())));
    });
    reg.registerMethod(list, QStringLiteral("function TStringList_GetCount(Self:TStringList):Integer;"),
                       [](CallContext& c) { return Value(self<core::StringList>(c).Count()); }, true);
    // With Count 3, index 3 or -1 raises "List index out of bounds (3)" or "(-1)" instead of
    // reaching the list.
    reg.registerMethod(list, QStringLiteral("function TStringList_GetStrings(Self:TStringList;Index: Integer):String;"),
                       [](CallContext& c) {
                           core::StringList& l = self<core::StringList>(c);
                           const int i = c.arg(0).toInt32();
                           if (i < 0 || i >= l.Count())
                               throw RunError(QStringLiteral("List index out of bounds (%1)").arg(i));
                           return Value(l.Strings(i));
                       }, true);
    // Writes use the same bounds check as reads, so an out-of-range index never reaches
    // setStrings.
    reg.registerMethod(list,
                       QStringLiteral("procedure TStringList_PutStrings(Self:TStringList;Index: Integer;const Value: String);"),
                       [](CallContext& c) {
                           core::StringList& l = self<core::StringList>(c);
                           const int i = c.arg(0).toInt32();
                           if (i < 0 || i >= l.Count())
                               throw RunError(QStringLiteral("List index out of bounds (%1)").arg(i));
                           // Replaces the line in place; the list's length stays the same.
                           l.setStrings(i, c.arg(1).toString());
                           return Value();
                       }, true);
    // Text and its setter below form the read-write Text property.
    reg.registerMethod(list, QStringLiteral("function TStringList_GetText(Self:TStringList):String;"),
                       [](CallContext& c) { return Value(self<core::StringList>(c).Text()); }, true);
    reg.registerMethod(list, QStringLiteral("procedure TStringList_PutText(Self:TStringList;const Value: String);"),
                       [](CallContext& c) {
                           self<core::StringList>(c).setText(c.arg(0).toString());
                           return Value();
                       }, true);
    reg.registerProperty(list, QStringLiteral("property Count:Integer read TStringList_GetCount;"));
    reg.registerProperty(list, QStringLiteral("property Strings[Index: Integer]:String read TStringList_GetStrings "
                                              "write TStringList_PutStrings;"));
    reg.registerProperty(list, QStringLiteral("property Text:String read TStringList_GetText write TStringList_PutText;"));
    reg.registerMethod(list, QStringLiteral("procedure Sort;"), [](CallContext& c) {
        self<core::StringList>(c).Sort();
        return Value();
    });
    // Written as UTF-8 with CR LF after every line; read as UTF-8, or in the legacy code page when
    // the bytes are not UTF-8.
    reg.registerMethod(list, QStringLiteral("procedure SaveToFile(const FileName: string);"), [](CallContext& c) {
        const QString name = fileNameArg(c);
        // The whole Text goes to UTF-8 and is written atomically. A failure's message becomes the
        // script's run error.
        const core::Result<> written = core::writeFileAtomic(name, self<core::StringList>(c).Text().toUtf8());
        if (!written)
            throw RunError(written.error().message);
        return Value();
    });
    reg.registerMethod(list, QStringLiteral("procedure LoadFromFile(const FileName: string);"), [](CallContext& c) {
        const QString name = fileNameArg(c);
        // Open and read failures raise separate errors, each carrying Qt's error string.
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            throw RunError(QStringLiteral("Cannot open file \"%1\": %2").arg(name, f.errorString()));
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw RunError(QStringLiteral("Cannot read file \"%1\": %2").arg(name, f.errorString()));
        // The list is replaced only after every byte has been read, so a failed load leaves it as
        // it was.
        self<core::StringList>(c).setText(core::decodeFileText(bytes));
        return Value();
    });
    // The name is passed to IndexOfName as given, and the result is returned as an Integer.
    reg.registerMethod(list, QStringLiteral("function IndexOfName(const Name: string): Integer;"),
                       [](CallContext& c) { return Value(self<core::StringList>(c).IndexOfName(c.arg(0).toString())); });
    reg.registerMethod(list, QStringLiteral("function TStringList_GetCommaText(Self:TStringList):String;"),
                       [](CallContext& c) { return Value(self<core::StringList>(c).CommaText()); }, true);
    reg.registerMethod(list, QStringLiteral("procedure TStringList_PutCommaText(Self:TStringList;const Value: String);"),
                       [](CallContext& c) {
                           self<core::StringList>(c).setCommaText(c.arg(0).toString());
                           return Value();
                       }, true);
    // Names checks bounds like Strings. Values below is keyed by name, so it has no index to
    // check.
    reg.registerMethod(list, QStringLiteral("function TStringList_GetNames(Self:TStringList;Index: Integer):String;"),
                       [](CallContext& c) {
                           core::StringList& l = self<core::StringList>(c);
                           const int i = c.arg(0).toInt32();
                           if (i < 0 || i >= l.Count())
                               throw RunError(QStringLiteral("List index out of bounds (%1)").arg(i));
                           return Value(l.Names(i));
                       }, true);
    reg.registerMethod(list, QStringLiteral("function TStringList_GetValues(Self:TStringList;const Name: String):String;"),
                       [](CallContext& c) { return Value(self<core::StringList>(c).Values(c.arg(0).toString())); }, true);
    reg.registerMethod(list,
                       QStringLiteral("procedure TStringList_PutValues(Self:TStringList;const Name: String;const Value: String);"),
                       [](CallContext& c) {
                           self<core::StringList>(c).setValues(c.arg(0).toString(), c.arg(1).toString());
                           return Value();
                       }, true);
    reg.registerProperty(list, QStringLiteral("property CommaText:String read TStringList_GetCommaText "
                                              "write TStringList_PutCommaText;"));
    // Names is read-only, while Values can be both read and written.
    reg.registerProperty(list, QStringLiteral("property Names[Index: Integer]:String read TStringList_GetNames;"));
    reg.registerProperty(list, QStringLiteral("property Values[Name: String]:String read TStringList_GetValues "
                                              "write TStringList_PutValues;"));

    // The widget types the model's operations name. The program's own widgets reach scripts
    // as these; they have no members of their own here. The task tree's type stays unregistered,
    // so that any tree a script holds (a TTreeView it made) can be given where it is named.
    for (const char* name : {"TControl", "TRichViewEdit"})
        reg.registerClass(QLatin1String(name), QStringLiteral("TObject"));
    // A nullptr namespace is passed, unlike the project classes, which go into their own
    // namespace.
    ClassBinder<TreeNodeRef>(QStringLiteral("TTreeNode"), QStringLiteral("TObject"), nullptr)
        .property(QStringLiteral("Text"), QStringLiteral("String"), [](TreeNodeRef& n) {
            if (n.isGone())
                throw RunError(QStringLiteral("Access to a freed object (TTreeNode)"));
            // Reached only for a live node. A stale row still gives the empty text of text().
            return Value(n.text());
        });
}

namespace {

// Pairs a script class name with the factory that builds its widget.
struct Control {
    const char* name;
    std::function<QWidget*()> make;
};

// Built once on first use. Both controlClassNames and registerControlClasses read this table, so
// they share its order. TGroupBox and TRadioGroup both make a QGroupBox.
const std::vector<Control>& controls()
{
    static const std::vector<Control> all = {
        {"TLabel", [] { return new QLabel; }},
        {"TButton", [] { return new QPushButton; }},
        {"TEdit", [] { return new QLineEdit; }},
        {"TMemo", [] { return new QPlainTextEdit; }},
        {"TCheckBox", [] { return new QCheckBox; }},
        {"TRadioButton", [] { return new QRadioButton; }},
        {"TListBox", [] { return new QListWidget; }},
        {"TComboBox", [] { return new QComboBox; }},
        {"TGroupBox", [] { return new QGroupBox; }},
        {"TRadioGroup", [] { return new QGroupBox; }},
        {"TPanel", [] { return new QFrame; }},
        {"TListView", [] { return new QListView; }},
        // A view: a notebook, the projects or the reminder categories give it their rows when it is handed to them.
        {"TTreeView", [] { return new QTreeView; }},
        {"TRichEdit", [] { return new QTextEdit; }},
        {"TToolBar", [] { return new QToolBar; }},
        {"TDateTimePicker", [] { return new QDateTimeEdit; }},
        {"TMonthCalendar", [] { return new QCalendarWidget; }},
        {"TPageControl", [] { return new QTabWidget; }},
        {"TStatusBar", [] { return new QStatusBar; }},
        {"TProgressBar", [] { return new QProgressBar; }},
        {"TTrackBar", [] { return new QSlider; }},
    };
    return all;
}

} // namespace

// Cached after the first call, in the table's order.
const QStringList& controlClassNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const Control& c : controls())
            n << QLatin1String(c.name);
        return n;
    }();
    return names;
}

// Each control class is registered with TControl, which registerClassLibrary creates, as its base.
void registerControlClasses()
{
    auto& reg = script::Registry::instance();
    for (const Control& control : controls()) {
        const QString name = QLatin1String(control.name);
        script::ClassInfo* cls = reg.registerClass(name, QStringLiteral("TControl"));
        // The control belongs to the run whatever owner is given: no script widget outlives its script.
        reg.registerMethod(cls, QStringLiteral("constructor Create(AOwner: TObject = nil);"),
                           [make = control.make, name](CallContext&) {
                               // make and name are captured by value, and each Create call builds
                               // a fresh widget from the factory.
                               return wrap(ScriptObjects::adopt(std::make_unique<WidgetRef>(make(), name, true)));
                           });
        // Each control class is freed through the same destroyObject as string lists.
        reg.registerMethod(cls, QStringLiteral("destructor Destroy;"), destroyObject);
    }
}

} // namespace scripting

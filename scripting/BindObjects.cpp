// What scripts see of the notebooks, notes, tags, links, reminders and the log (namespace "uObjects").
#include "scripting/Bindings.h"

#include "core/Helpers.h"
#include "core/Log.h"
#include "core/UserPrompts.h"
#include "core/crypto/HCMngr.h"
#include "core/crypto/StringCipher.h"
#include "core/notebook/TNoteBook.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"
#include "platform/rtf/NoteEditor.h"
#include "scripting/ClassBinder.h"
#include "scripting/ClassLibrary.h"
#include "scripting/NoteTreeView.h"
#include "scripting/ReminderTree.h"
#include "widgets/NoteTreeModel.h"

#include <QProgressBar>
#include <QTreeView>

namespace scripting {

using script::RunError;
using script::TypeCode;

namespace {

using namespace kinds;

// A script's progress bar as the search's progress.
class BarProgress : public core::Progress {
public:
    // The bar is not owned. FindText builds this object on the stack for a single search and
    // passes it on only when the bar is non-null, so the forwarding calls never reach a null
    // widget there.
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    void setRange(int minimum, int maximum) override { m_bar->setRange(minimum, maximum); }
    void setValue(int value) override { m_bar->setValue(value); }

private:
    QProgressBar* m_bar;
};

// A failure that stops the script: it reaches it as its error, in the words the user would read.
void raiseFailure(const core::Result<>& result)
{
    // Success does nothing. On failure only the message reaches the script, and the detail is
    // neither shown nor logged here.
    if (!result)
        throw RunError(result.error().message);
}

// A failure the script goes on after: the user reads the message, the log keeps the detail.
void showFailure(const core::Result<>& result)
{
    if (result)
        return;
    // The detail is logged only when it says more than the message, so an error whose two texts
    // match is shown once and not written to the log as well.
    if (result.error().detail != result.error().message)
        core::writeLog(result.error().detail);
    core::showMessage(result.error().message);
}

// Locking and unlocking: a note whose file could not be changed stops the script; one whose
// change the index could not record is told as a failed save is.
void lockResult(const TNoteBook& b, const QString& id, bool wasLocked, const core::Result<>& result)
{
    // The note is looked up again after the operation. If its lock flag moved away from wasLocked,
    // the file change happened and only the index failed, so the script goes on. For example, an
    // unlocked note whose EncryptNote leaves it locked with a failed result is only shown. A
    // missing note, or an unchanged flag, stops the script. A successful result does nothing on
    // either path.
    const core::ObjectRef<TNote> note = b.NoteRef(id);
    if (note && note->Locked != wasLocked)
        showFailure(result);
    else
        raiseFailure(result);
}

// Resolves argument i as an editor widget, with "Editor" as the name used for it. A nil argument
// stops the script, so callers always get a usable reference.
rtf::NoteEditor& editorArg(CallContext& c, int i)
{
    auto* editor = widgetOf<rtf::NoteEditor>(c.arg(i), QStringLiteral("Editor"));
    if (!editor)
        throw RunError(QStringLiteral("The editor is nil"));
    return *editor;
}

// Builds a setter for an enumerated reminder field that takes a setter member function and the
// highest allowed value. The type name must outlive the returned function; the callers pass string
// literals.
template <class E>
std::function<void(TReminder&, const Value&)> enumSetter(void (TReminder::*set)(E), int last, const char* type)
{
    return [set, last, type](TReminder& r, const Value& v) {
        // The range check runs on the 64-bit number before the cast. With last at 3, the value 4
        // fails with "4 is not a value of TActionType", and so does -1. A huge value cannot wrap
        // into range either.
        const int64_t n = v.toInt();
        if (n < 0 || n > last)
            throw RunError(QStringLiteral("%1 is not a value of %2").arg(n).arg(QLatin1String(type)));
        (r.*set)(static_cast<E>(n));
    };
}

// A reminder's setter as scripts use it: afterwards the reminder's collection tells its views.
std::function<void(TReminder&, const Value&)> told(std::function<void(TReminder&, const Value&)> put)
{
    // The wrapped setter is moved into the closure. If put throws, as enumSetter's check does,
    // notifyChanged is never reached. A reminder outside any collection is set without telling
    // anyone.
    return [put = std::move(put)](TReminder& r, const Value& v) {
        put(r, v);
        if (TReminderCollection* c = r.reminderCollection())
            c->notifyChanged(&r);
    };
}

// Writes a string field through a member pointer, and its views are told afterwards.
std::function<void(TReminder&, const Value&)> toldText(QString TReminder::*field)
{
    return told([field](TReminder& r, const Value& v) { r.*field = v.toString(); });
}

// Like toldText, but the value is first converted with dateOf.
std::function<void(TReminder&, const Value&)> toldDate(QDateTime TReminder::*field)
{
    return told([field](TReminder& r, const Value& v) { r.*field = dateOf(v); });
}

void bindTags(script::NamespaceInfo* ns)
{
    // What the tags grid shows goes through the tag, whose note's notebook tells its views.
    ClassBinder<TTag>(QStringLiteral("TTag"), QStringLiteral("TCollectionItem"), ns)
        .property(QStringLiteral("TagName"), QStringLiteral("String"), [](TTag& t) { return Value(t.TagName); },
                  [](TTag& t, const Value& v) { t.SetTagName(v.toString()); })
        .text(QStringLiteral("NoteId"), &TTag::NoteId)
        .property(QStringLiteral("DefaultValue"), QStringLiteral("String"),
                  [](TTag& t) { return Value(t.DefaultValue); },
                  [](TTag& t, const Value& v) { t.SetDefaultValue(v.toString()); })
        .property(QStringLiteral("Value"), QStringLiteral("String"), [](TTag& t) { return Value(t.Value); },
                  [](TTag& t, const Value& v) { t.SetValue(v.toString()); });

    // Link fields are bound by member pointer, not through setter lambdas as the tag's are.
    ClassBinder<TLink>(QStringLiteral("TLink"), QStringLiteral("TCollectionItem"), ns)
        .text(QStringLiteral("ParentId"), &TLink::ParentId)
        .text(QStringLiteral("ChildId"), &TLink::ChildId)
        .text(QStringLiteral("Comment"), &TLink::Comment);

    ClassBinder<TTagCollection>(QStringLiteral("TTagCollection"), QStringLiteral("TCollection"), ns)
        .byName(QStringLiteral("TagExists"), {Str, Bool},
                [](TTagCollection& t, CallContext& c) { return Value(t.TagExists(str(c, 0))); })
        .method(QStringLiteral("function GetTag(TagName: string): TTag;"),
                [](TTagCollection& t, CallContext& c) { return wrap(t.GetTag(str(c, 0))); })
        .method(QStringLiteral("procedure Assign(Source: TTagCollection);"),
                [](TTagCollection& t, CallContext& c) {
                    // announceChange comes after Assign so that listeners see the tags already
                    // copied from Source.
                    t.Assign(need<TTagCollection>(c.arg(0), QStringLiteral("Source")));
                    t.announceChange();
                    return Value();
                })
        .text(QStringLiteral("ID"), &TTagCollection::ID);

    // The link collection adds no members of its own to what TCollection gives.
    ClassBinder<TLinkCollection>(QStringLiteral("TLinkCollection"), QStringLiteral("TCollection"), ns);
}

void bindNote(script::NamespaceInfo* ns)
{
    ClassBinder<TNote>(QStringLiteral("TNote"), QStringLiteral("TCollectionItem"), ns)
        .classMethod(QStringLiteral("constructor Create(Collection: TCollection);"),
                     [](CallContext& c) {
                         // Unlike the notebook's constructor, nothing here goes to
                         // ScriptObjects::adopt, because the new note lives in the collection it
                         // was added to.
                         auto& notes = need<TNoteCollection>(c.arg(0), QStringLiteral("Collection"));
                         // A fresh identifier at once: a note without one would be its own child in the tree.
                         // Without a parent yet, it takes its place in the notebook's tree with ChangeParent.
                         return wrap(notes.AddNote(GetGUID(), QString(), QString()).get());
                     })
        .destructor()
        .classMethod(QStringLiteral("procedure Save(XMLNode: IXMLNode);"), refuseXmlNode)
        .byName(QStringLiteral("ChangeParent"), {Str, None},
                [](TNote& n, CallContext& c) {
                    n.ChangeParent(str(c, 0));
                    return Value();
                })
        .property(QStringLiteral("TagCollection"), QStringLiteral("TTagCollection"),
                  [](TNote& n) { return wrap(&n.TagCollection); })
        .property(QStringLiteral("LinkCollection"), QStringLiteral("TLinkCollection"),
                  [](TNote& n) { return wrap(&n.LinkCollection); })
        .text(QStringLiteral("ID"), &TNote::ID, false)
        .text(QStringLiteral("ParentID"), &TNote::ParentID, false)
        // The caption and the lock flag go through the note's notebook, which tells its views.
        .property(QStringLiteral("Locked"), QStringLiteral("Boolean"), [](TNote& n) { return Value(n.Locked); },
                  [](TNote& n, const Value& v) { n.SetLocked(v.toBool()); })
        .text(QStringLiteral("PasswordHash"), &TNote::PasswordHash)
        .property(QStringLiteral("Caption"), QStringLiteral("String"), [](TNote& n) { return Value(n.Caption); },
                  [](TNote& n, const Value& v) { n.SetCaption(v.toString()); })
        .date(QStringLiteral("CreationTime"), &TNote::CreationTime);

    // Only the folder is exposed on the note collection.
    ClassBinder<TNoteCollection>(QStringLiteral("TNoteCollection"), QStringLiteral("TCollection"), ns)
        .text(QStringLiteral("CollectionDir"), &TNoteCollection::CollectionDir);
}

void bindNoteBook(script::NamespaceInfo* ns)
{
    using B = TNoteBook;
    // Adopting the new notebook is what lets ScriptObjects::owns accept it later, when a
    // script-made tree is given to it through Tree.
    ClassBinder<B>(QStringLiteral("TNoteBook"), QStringLiteral("TObject"), ns)
        .classMethod(QStringLiteral("constructor Create;"),
                     [](CallContext&) { return wrap(ScriptObjects::adopt(std::make_unique<TNoteBook>())); })
        .destructor()
        .byName(QStringLiteral("Load"), {Bool, None},
                [](B& b, CallContext& c) {
                    // A failed load is only logged, with the detail first and then the message.
                    // Both lines are written even when they are equal. Nothing is shown and
                    // nothing is raised, so the script goes on without knowing.
                    const core::Result<> loaded = b.Load(c.arg(0).toBool());
                    if (!loaded) {
                        core::writeLog(loaded.error().detail);
                        core::writeLog(loaded.error().message);
                    }
                    return Value();
                })
        .byName(QStringLiteral("Save"), {Bool, None},
                [](B& b, CallContext& c) {
                    // A failed save informs the user and the script continues.
                    showFailure(b.Save(c.arg(0).toBool()));
                    return Value();
                })
        .byName(QStringLiteral("NewNotebook"), {Str, None},
                [](B& b, CallContext& c) {
                    // A failed NewNotebook stops the script.
                    raiseFailure(b.NewNotebook(str(c, 0)));
                    return Value();
                })
        .byName(QStringLiteral("Close"), {None},
                [](B& b, CallContext&) {
                    showFailure(b.Close());
                    return Value();
                })
        .byName(QStringLiteral("Compress"), {None},
                [](B& b, CallContext&) {
                    // A failed Compress only informs the user, while a failed Decompress, below,
                    // stops the script.
                    showFailure(b.Compress());
                    return Value();
                })
        .byName(QStringLiteral("Decompress"), {None},
                [](B& b, CallContext&) {
                    raiseFailure(b.Decompress());
                    return Value();
                })
        .method(QStringLiteral("procedure FindText(Text: string; ProgressBar: TProgressBar; E:      TRichViewEdit; UseWild: boolean);"),
                [](B& b, CallContext& c) {
                    // The progress bar may be nil; the editor is not needed by the search.
                    QProgressBar* bar = widgetOf<QProgressBar>(c.arg(1), QStringLiteral("ProgressBar"));
                    // The progress object is built even for a nil bar, but the search receives it
                    // only when the bar exists.
                    BarProgress progress(bar);
                    // Argument 3 is the wildcard flag. Argument 2, the editor, is never read.
                    b.FindText(str(c, 0), bar ? &progress : nullptr, c.arg(3).toBool());
                    return Value();
                })
        .byName(QStringLiteral("DeleteNote"), {Str, None},
                [](B& b, CallContext& c) {
                    b.DeleteNote(str(c, 0));
                    return Value();
                })
        .byName(QStringLiteral("EncryptNote"), {Str, Str, None},
                [](B& b, CallContext& c) {
                    // The lock state is read before the call so lockResult can compare it with the
                    // state afterwards. An unknown identifier counts as unlocked, and since the
                    // note is still missing afterwards, any failure then stops the script.
                    const core::ObjectRef<TNote> note = b.NoteRef(str(c, 0));
                    const bool wasLocked = note && note->Locked;
                    lockResult(b, str(c, 0), wasLocked, b.EncryptNote(str(c, 0), str(c, 1)));
                    return Value();
                })
        .byName(QStringLiteral("DecryptNote"), {Str, Str, None},
                [](B& b, CallContext& c) {
                    // Same order as EncryptNote: the state is captured first, the operation runs,
                    // then the outcome is judged against the captured state.
                    const core::ObjectRef<TNote> note = b.NoteRef(str(c, 0));
                    const bool wasLocked = note && note->Locked;
                    lockResult(b, str(c, 0), wasLocked, b.DecryptNote(str(c, 0), str(c, 1)));
                    return Value();
                })
        .method(QStringLiteral("function Add(Caption, ParentID: string): TNote;"),
                [](B& b, CallContext& c) { return wrap(b.NoteRef(b.Add(str(c, 0), str(c, 1))).get()); })
        .byName(QStringLiteral("Find"), {Str, Int}, [](B& b, CallContext& c) { return Value(b.Find(str(c, 0))); })
        .byName(QStringLiteral("FindCaption"), {Str, Int},
                [](B& b, CallContext& c) { return Value(b.FindCaption(str(c, 0))); })
        .method(QStringLiteral("function GetNode(NoteID: string): TTreeNode;"),
                [](B& b, CallContext& c) {
                    // The row is looked up in whatever view noteTreeView currently gives for this
                    // notebook.
                    return wrapTreeRow(noteTreeView(b), noteRow(b, str(c, 0)));
                })
        .method(QStringLiteral("function GetNote(Node: TTreeNode): string;"),
                [](B&, CallContext& c) {
                    // A nil node yields an empty string instead of an error.
                    TreeNodeRef* node = treeNodeOf(c.arg(0), QStringLiteral("Node"));
                    return Value(node ? node->noteId() : QString());
                })
        .byName(QStringLiteral("GoToNote"), {Str, Bool},
                [](B& b, CallContext& c) { return Value(b.GoToNote(str(c, 0))); })
        .byName(QStringLiteral("GetNoteName"), {Str, Str},
                [](B& b, CallContext& c) { return Value(b.GetNoteName(str(c, 0))); })
        .byName(QStringLiteral("GetFilePath"), {Str, Str},
                [](B& b, CallContext& c) { return Value(b.GetFilePath(str(c, 0))); })
        .method(QStringLiteral("function GetNoteByID(NoteID: string): TNote;"),
                [](B& b, CallContext& c) { return wrap(b.NoteRef(str(c, 0)).get()); })
        .byName(QStringLiteral("IsPasswordCorrect"), {Str, Str, Bool},
                [](B& b, CallContext& c) { return Value(b.IsPasswordCorrect(str(c, 0), str(c, 1))); })
        .byName(QStringLiteral("DecryptFile"), {Str, Str, Bool},
                [](B& b, CallContext& c) {
                    // The declared Boolean result is always true here, because a failure stops the
                    // script before it can see false.
                    raiseFailure(b.DecryptFile(str(c, 0), str(c, 1)));
                    return Value(true);
                })
        .byName(QStringLiteral("EncryptFile"), {Str, Str, Bool},
                [](B& b, CallContext& c) {
                    // As with DecryptFile, the script either gets true or stops with the failure's
                    // message.
                    raiseFailure(b.EncryptFile(str(c, 0), str(c, 1)));
                    return Value(true);
                })
        .method(QStringLiteral("procedure LoadDecrypted(FileName, Password: string; Editor: TRichViewEdit);"),
                [](B& b, CallContext& c) {
                    // The editor is checked first, so a nil editor stops the script before the
                    // file is read or decrypted.
                    rtf::NoteEditor& editor = editorArg(c, 2);
                    const core::Result<QByteArray> rtf = b.LoadDecrypted(str(c, 0), str(c, 1));
                    if (!rtf)
                        throw RunError(rtf.error().message);
                    QString error;
                    // The editor's own error text becomes the script's error when the decrypted
                    // content cannot be loaded.
                    if (!editor.loadRtf(rtf.value(), &error))
                        throw RunError(error);
                    return Value();
                })
        .method(QStringLiteral("procedure SaveEncrypted(FileName, Password: string; Editor: TRichViewEdit);"),
                [](B& b, CallContext& c) {
                    // The editor is checked before anything is written. Its content is taken with
                    // saveRtf and handed to SaveEncrypted.
                    rtf::NoteEditor& editor = editorArg(c, 2);
                    raiseFailure(b.SaveEncrypted(str(c, 0), str(c, 1), editor.saveRtf()));
                    return Value();
                })
        .byName(QStringLiteral("SaveTags"), {Str, Bool, None},
                [](B& b, CallContext& c) {
                    // A failed tag save informs the user and the script continues.
                    showFailure(b.SaveTags(str(c, 0), c.arg(1).toBool()));
                    return Value();
                })
        .method(QStringLiteral("procedure FillTagList(var Strings: TStringList);"),
                [](B& b, CallContext& c) {
                    // The script's own list is filled in place.
                    core::StringList& list = need<core::StringList>(c.arg(0), QStringLiteral("Strings"));
                    // Names are gathered into a separate list first. The script's list is then
                    // cleared and refilled, so its old contents are replaced entirely, and with no
                    // tags it ends empty.
                    QStringList names;
                    b.FillTagList(names);
                    list.Clear();
                    for (const QString& name : names)
                        list.Add(name);
                    return Value();
                })
        .property(QStringLiteral("FileName"), QStringLiteral("String"), [](B& b) { return Value(b.FileName()); },
                  [](B& b, const Value& v) { raiseFailure(b.setFileName(v.toString())); })
        .property(QStringLiteral("Tree"), QStringLiteral("TTreeView"),
                  [](B& b) { return wrapWidget(noteTreeView(b), QStringLiteral("TTreeView")); },
                  [](B& b, const Value& v) {
                      // A nil value detaches the notebook from any tree. Otherwise the checks run
                      // in order: the notebook's own view is taken as it is, another program tree
                      // is refused, and a script tree is refused for a program notebook. Only a
                      // script tree given to a script notebook reaches showInScriptTree.
                      QTreeView* view = widgetOf<QTreeView>(v, QStringLiteral("Tree"));
                      if (!view) {
                          setNoteTreeView(b, nullptr);
                          return;
                      }
                      // A view that shows this notebook already (the program's own) is taken as it is.
                      auto* model = qobject_cast<widgets::NoteTreeModel*>(view->model());
                      if (model && model->notebook() == &b) {
                          setNoteTreeView(b, view);
                          return;
                      }
                      // Any other tree of the program's keeps what it shows.
                      if (!need<WidgetRef>(v, QStringLiteral("Tree")).owned())
                          throw RunError(QStringLiteral("This tree can only show the notebook it shows"));
                      // A control of the run must not show a notebook that outlives the run.
                      if (!ScriptObjects::owns(&b))
                          throw RunError(QStringLiteral("A tree made by a script can only be given to a notebook made by a script"));
                      // The tree shows the notebook at once and follows every change.
                      showInScriptTree(b, view);
                  })
        .property(QStringLiteral("Locked"), QStringLiteral("Boolean"), [](B& b) { return Value(b.Locked); },
                  [](B& b, const Value& v) { b.SetLocked(v.toBool()); })
        .text(QStringLiteral("PasswordHash"), &B::PasswordHash)
        .property(QStringLiteral("NoteCollection"), QStringLiteral("TNoteCollection"),
                  [](B& b) { return wrap(b.NoteCollection()); })
        .property(QStringLiteral("FoundNotesCollection"), QStringLiteral("TNoteCollection"),
                  [](B& b) { return wrap(b.FoundNotesCollection()); },
                  // The notebook keeps its own hit list: the given hits are copied into it.
                  [](B& b, const Value& v) {
                      b.setFoundNotesCollection(need<TNoteCollection>(v, QStringLiteral("FoundNotesCollection")));
                  })
        .property(QStringLiteral("HashManager"), QStringLiteral("THashManager"),
                  [](B& b) { return wrap(b.HashManager); },
                  [](B& b, const Value& v) { b.HashManager = maybe<THashManager>(v, QStringLiteral("HashManager")); })
        .property(QStringLiteral("CryptManager"), QStringLiteral("TCipherManager"),
                  [](B& b) { return wrap(b.CryptManager); });
}

void bindReminders(script::NamespaceInfo* ns)
{
    using R = TReminder;
    ClassBinder<R>(QStringLiteral("TReminder"), QStringLiteral("TCollectionItem"), ns)
        .classMethod(QStringLiteral("constructor Create(Collection: TCollection);"),
                     [](CallContext& c) {
                         // As with notes, the new reminder stays in the collection that created it
                         // and is not adopted by the run.
                         auto& reminders = need<TReminderCollection>(c.arg(0), QStringLiteral("Collection"));
                         return wrap(reminders.CreateReminder());
                     })
        .destructor()
        .classMethod(QStringLiteral("procedure Save(XMLNode: IXMLNode);"), refuseXmlNode)
        .byName(QStringLiteral("Run"), {None},
                [](R& r, CallContext&) {
                    // Run is followed by notifyChanged so that views redraw whatever it altered. A
                    // reminder outside any collection tells no one.
                    r.Run();
                    if (TReminderCollection* c = r.reminderCollection())
                        c->notifyChanged(&r);
                    return Value();
                })
        .method(QStringLiteral("function Check(aDate: TDateTime): boolean;"),
                [](R& r, CallContext& c) { return Value(r.Check(dateOf(c.arg(0)))); })
        .byName(QStringLiteral("SetNextDate"), {None},
                [](R& r, CallContext&) {
                    // Unlike Run, SetNextDate tells no views.
                    r.SetNextDate();
                    return Value();
                })
        .property(QStringLiteral("ID"), QStringLiteral("String"), [](R& r) { return Value(r.ID); },
                  toldText(&R::ID))
        .property(QStringLiteral("Caption"), QStringLiteral("String"), [](R& r) { return Value(r.Caption); },
                  toldText(&R::Caption))
        .property(QStringLiteral("DateTime"), QStringLiteral("TDateTime"), [](R& r) { return dateValue(r.DateTime); },
                  toldDate(&R::DateTime))
        .property(QStringLiteral("NextTime"), QStringLiteral("TDateTime"), [](R& r) { return dateValue(r.NextTime); },
                  toldDate(&R::NextTime))
        .property(QStringLiteral("ReminderType"), QStringLiteral("TReminderType"),
                  [](R& r) { return Value(static_cast<int>(r.ReminderType)); })
        .property(QStringLiteral("Scenario"), QStringLiteral("TScenario"), [](R& r) { return scenarioValue(r.Scenario); },
                  told([](R& r, const Value& v) { r.SetScenario(scenarioOf(v)); }))
        .property(QStringLiteral("Text"), QStringLiteral("String"), [](R& r) { return Value(r.Text); },
                  toldText(&R::Text))
        .property(QStringLiteral("Email"), QStringLiteral("TEmail"), [](R& r) { return emailValue(r.Email); },
                  told([](R& r, const Value& v) { r.SetEmail(emailOf(v)); }))
        .property(QStringLiteral("EmailText"), QStringLiteral("String"), [](R& r) { return Value(r.EmailText); },
                  toldText(&R::EmailText))
        .property(QStringLiteral("SoundFile"), QStringLiteral("String"), [](R& r) { return Value(r.SoundFile); },
                  toldText(&R::SoundFile))
        .property(QStringLiteral("ScriptText"), QStringLiteral("String"), [](R& r) { return Value(r.ScriptText); },
                  toldText(&R::ScriptText))
        .property(QStringLiteral("ActionType"), QStringLiteral("TActionType"),
                  [](R& r) { return Value(static_cast<int>(r.ActionType)); },
                  told(enumSetter(&R::SetActionType, atCloseProgram, "TActionType")))
        .property(QStringLiteral("ActionFile"), QStringLiteral("String"), [](R& r) { return Value(r.ActionFile); },
                  toldText(&R::ActionFile))
        .property(QStringLiteral("Period"), QStringLiteral("TPeriod"), [](R& r) { return periodValue(r.Period); },
                  told([](R& r, const Value& v) { r.SetPeriod(periodOf(v)); }))
        .property(QStringLiteral("Completed"), QStringLiteral("Boolean"), [](R& r) { return Value(r.Completed); },
                  told([](R& r, const Value& v) { r.Completed = v.toBool(); }))
        .property(QStringLiteral("StartAtMinutes"), QStringLiteral("Integer"),
                  [](R& r) { return Value(static_cast<int>(r.StartAtMinutes)); })
        .property(QStringLiteral("Color"), QStringLiteral("TColor"), [](R& r) { return Value(static_cast<int>(r.Color)); },
                  told([](R& r, const Value& v) { r.SetColor(v.toInt32()); }));

    using C = TReminderCollection;
    // A collection made by a script is adopted, like a script-made notebook.
    ClassBinder<C>(QStringLiteral("TReminderCollection"), QStringLiteral("TCollection"), ns)
        .classMethod(QStringLiteral("constructor Create;"),
                     [](CallContext&) { return wrap(ScriptObjects::adopt(std::make_unique<TReminderCollection>())); })
        .destructor()
        .byName(QStringLiteral("Save"), {None},
                [](C& r, CallContext&) {
                    r.Save();
                    return Value();
                })
        .byName(QStringLiteral("Load"), {None},
                [](C& r, CallContext&) {
                    r.Load();
                    return Value();
                })
        .byName(QStringLiteral("UpdateTree"), {None},
                [](C& r, CallContext&) {
                    // The tree shown for this collection is refreshed through updateReminderTree.
                    updateReminderTree(r);
                    return Value();
                })
        .method(QStringLiteral("procedure CheckReminders(Sender: TObject);"),
                [](C& r, CallContext&) {
                    // The Sender argument is accepted but never read.
                    r.CheckReminders();
                    return Value();
                })
        .method(QStringLiteral("function ChekPeriodicalDate(ReminderID: string; aDate: TDateTime): boolean;"),
                [](C& r, CallContext& c) { return Value(r.ChekPeriodicalDate(str(c, 0), dateOf(c.arg(1)))); })
        .method(QStringLiteral("function GetNextPeriodicalDate(ReminderID: string; aDate: TDateTime):      TDateTime;"),
                [](C& r, CallContext& c) {
                    return dateValue(r.GetNextPeriodicalDate(str(c, 0), dateOf(c.arg(1))));
                })
        .method(QStringLiteral("function GetById(ID: string): TReminder;"),
                [](C& r, CallContext& c) { return wrap(r.GetById(str(c, 0))); })
        .property(QStringLiteral("FileName"), QStringLiteral("String"), [](C& r) { return Value(r.FileName()); },
                  [](C& r, const Value& v) { r.SetFileName(v.toString()); })
        .property(QStringLiteral("Tree"), QStringLiteral("TTreeView"),
                  [](C& r) { return wrapWidget(reminderTree(r), QStringLiteral("TTreeView")); },
                  [](C& r, const Value& v) { setReminderTree(r, widgetOf<QTreeView>(v, QStringLiteral("Tree"))); });
}

void bindLog(script::NamespaceInfo* ns)
{
    // The log is offered to scripts as a kind of TStringList.
    ClassBinder<TLog>(QStringLiteral("TLog"), QStringLiteral("TStringList"), ns)
        .classMethod(QStringLiteral("constructor Create;"),
                     [](CallContext&) { return wrap(ScriptObjects::adopt(std::make_unique<TLog>())); })
        .destructor()
        .byName(QStringLiteral("Save"), {None},
                [](TLog& l, CallContext&) {
                    l.Save();
                    return Value();
                })
        .byName(QStringLiteral("WriteLog"), {Str, None},
                [](TLog& l, CallContext& c) {
                    // Each call hands the given text to the log's own WriteLog.
                    l.WriteLog(str(c, 0));
                    return Value();
                })
        .text(QStringLiteral("FileName"), &TLog::FileName);
}

// Converts both arguments with dateOf and wraps the comparison's answer as a Boolean. It serves
// DateTimeEqual, DateEqual and TimeEqual.
Value dateRoutine(CallContext& c, bool (*op)(const QDateTime&, const QDateTime&))
{
    return Value(op(dateOf(c.arg(0)), dateOf(c.arg(1))));
}

void bindRoutines(script::NamespaceInfo* ns)
{
    auto& reg = script::Registry::instance();
    // For these routines the number gives the argument count, and the kind list ends with the
    // result kind.
    reg.registerStdRoutineEx(QStringLiteral("TruncExt"), [](CallContext& c) { return Value(TruncExt(str(c, 0))); }, 1,
                             {Str, Str}, ns);
    // Each call produces a new identifier, since GetGUID is invoked on every use.
    reg.registerStdRoutineEx(QStringLiteral("GetGUID"), [](CallContext&) { return Value(GetGUID()); }, 0, {Str}, ns);
    reg.registerStdRoutineEx(QStringLiteral("GetTempFileName"), [](CallContext&) { return Value(GetTempFileName()); },
                             0, {Str}, ns);
    // The size travels as a 64-bit number, so files of 2 GiB and more report their true size.
    reg.registerStdRoutine(QStringLiteral("GetFileSize"),
                           [](CallContext& c) {
                               // This routine is registered without a kind list and reads its
                               // argument with toString. A failure stops the script with its
                               // message.
                               const core::Result<qint64> size = GetFileSize(c.arg(0).toString());
                               if (!size)
                                   throw RunError(size.error().message);
                               return Value(static_cast<int64_t>(size.value()));
                           },
                           1, ns);
    reg.registerStdRoutineEx(QStringLiteral("DeleteFolder"),
                             [](CallContext& c) {
                                 // The folder is removed, and the script gets no result and no
                                 // failure back.
                                 DeleteFolder(str(c, 0));
                                 return Value();
                             },
                             1, {Str, None}, ns);
    reg.registerStdRoutineEx(QStringLiteral("LevelUp"), [](CallContext& c) { return Value(LevelUp(str(c, 0))); }, 1,
                             {Str, Str}, ns);
    reg.registerRoutine(QStringLiteral("function NextHoliday(aDate: TDateTime): TDateTime;"),
                        [](CallContext& c) { return dateValue(NextHoliday(dateOf(c.arg(0)))); }, ns);
    // EncryptString has no failure path, while DecryptString below stops the script when
    // decryption fails.
    reg.registerStdRoutineEx(QStringLiteral("EncryptString"),
                             [](CallContext& c) { return Value(EncryptString(str(c, 0))); }, 1, {Str, Str}, ns);
    reg.registerStdRoutineEx(QStringLiteral("DecryptString"),
                             [](CallContext& c) {
                                 const core::Result<QString> plain = DecryptString(str(c, 0));
                                 if (!plain)
                                     throw RunError(plain.error().message);
                                 return Value(plain.value());
                             },
                             1, {Str, Str}, ns);
    reg.registerRoutine(QStringLiteral("function DateTimeEqual(D1, D2: TDateTime): boolean;"),
                        [](CallContext& c) { return dateRoutine(c, DateTimeEqual); }, ns);
    reg.registerRoutine(QStringLiteral("function DateEqual(D1, D2: TDateTime): boolean;"),
                        [](CallContext& c) { return dateRoutine(c, DateEqual); }, ns);
    reg.registerRoutine(QStringLiteral("function TimeEqual(D1, D2: TDateTime): boolean;"),
                        [](CallContext& c) { return dateRoutine(c, TimeEqual); }, ns);
}

} // namespace

void registerObjectsBindings()
{
    auto& reg = script::Registry::instance();
    // All class bindings and routines go into the "uObjects" namespace made here.
    script::NamespaceInfo* ns = reg.registerNamespace(QStringLiteral("uObjects"));

    // The enums are registered without a namespace argument, unlike the classes and routines
    // below.
    reg.registerEnum(QStringLiteral("TDataType"), {QStringLiteral("dtString"), QStringLiteral("dtText"),
                                                   QStringLiteral("dtImage"), QStringLiteral("dtCustom"),
                                                   QStringLiteral("dtLink")});
    reg.registerEnum(QStringLiteral("TReminderType"), {QStringLiteral("rtPeriodical"), QStringLiteral("rtOnce"),
                                                       QStringLiteral("rtStartIn"), QStringLiteral("rtHoliday"),
                                                       QStringLiteral("rtBirthday")});
    reg.registerEnum(QStringLiteral("TActionType"), {QStringLiteral("atStartProgram"), QStringLiteral("atPrint"),
                                                     QStringLiteral("atShutdownSystem"), QStringLiteral("atCloseProgram")});

    // Tags are bound before the note whose properties name TTagCollection, and notes before the
    // notebook that hands them out.
    bindTags(ns);
    bindNote(ns);
    bindNoteBook(ns);
    bindReminders(ns);
    bindLog(ns);
    bindRoutines(ns);

    // The variable reads and writes the global UserFolder on each access.
    reg.registerVariable(QStringLiteral("UserFolder"), QStringLiteral("STRING"), [] { return Value(UserFolder); },
                         [](const Value& v) { UserFolder = v.toString(); }, ns);
    // The key constant is registered last, through the same function used to refresh it.
    refreshStringKeyConstant();
}

void refreshStringKeyConstant()
{
    // The namespace is looked up by name here instead of being passed in, so this can run on its
    // own whenever the key setting changes.
    auto& reg = script::Registry::instance();
    // The key text lives in the settings; the constant follows it.
    reg.registerConstant(QStringLiteral("GUID_1"), Value(stringKey()), reg.registerNamespace(QStringLiteral("uObjects")));
}

} // namespace scripting

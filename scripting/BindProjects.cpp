// What scripts see of the projects and their tasks (namespace "uProject").
#include "scripting/Bindings.h"

#include "core/Helpers.h"
#include "core/UserPrompts.h"
#include "core/projects/FileIcons.h"
#include "core/projects/TSFProjectManager.h"
#include "scripting/ClassBinder.h"
#include "scripting/ClassLibrary.h"
#include "scripting/NoteTreeView.h"
#include "scripting/ProjectViews.h"

#include <QListView>
#include <QTreeView>
#include <QTreeWidget>

namespace scripting {

using script::RunError;
using script::TypeCode;

namespace {

using namespace kinds;

// A text property read and written through the model's own accessors.
template <class C>
void textProperty(ClassBinder<C>& b, const QString& name, const QString& (C::*get)() const,
                  void (C::*set)(const QString&) = nullptr)
{
    // When no setter is given, put stays empty, and ClassBinder::property then registers only the
    // read accessor, so the script property is read-only. ID at 102 is bound this way.
    std::function<void(C&, const Value&)> put;
    if (set)
        put = [set](C& o, const Value& v) { (o.*set)(v.toString()); };
    // The model returns a const reference, and the getter turns it into a String Value on each
    // read.
    b.property(name, QStringLiteral("String"), [get](C& o) { return Value((o.*get)()); }, put);
}

// Both accessors are required here. A script value is narrowed with toInt32 before it reaches the
// model's setter.
template <class C>
void intProperty(ClassBinder<C>& b, const QString& name, int (C::*get)() const, void (C::*set)(int))
{
    b.property(name, QStringLiteral("Integer"), [get](C& o) { return Value((o.*get)()); },
               [set](C& o, const Value& v) { (o.*set)(v.toInt32()); });
}

// Dates pass through dateValue on read and dateOf on write, the same pair the ClassBinder date
// shorthand uses for TDateTime properties.
template <class C>
void dateProperty(ClassBinder<C>& b, const QString& name, const QDateTime& (C::*get)() const,
                  void (C::*set)(const QDateTime&))
{
    b.property(name, QStringLiteral("TDateTime"), [get](C& o) { return dateValue((o.*get)()); },
               [set](C& o, const Value& v) { (o.*set)(dateOf(v)); });
}

// Lets each byName procedure with codes {None} run a no-argument model operation and give the
// script an empty Value, in one expression.
template <class C>
Value call(C& o, void (C::*op)())
{
    (o.*op)();
    return Value();
}

// Registers TSFTask under TCollectionItem and TSFTaskCollection under TCollection in the given
// namespace. registerBindings runs registerClassLibrary first, so those bases already carry Count,
// Items, Index and Collection when this runs.
void bindTask(script::NamespaceInfo* ns)
{
    using T = TSFTask;
    // Kept as a named binder rather than a chain, because the free property helpers below need it
    // after the method chain ends.
    ClassBinder<T> b(QStringLiteral("TSFTask"), QStringLiteral("TCollectionItem"), ns);
    // The new task is passed through ScriptObjects::adopt before wrapping. TSFProject.Create at
    // 139 wraps its result without adopt.
    b.classMethod(QStringLiteral("constructor CreateParented(ProjectID: string);"),
                  [](CallContext& c) { return wrap(ScriptObjects::adopt(TSFTask::CreateParented(str(c, 0)))); })
        .destructor()
        .classMethod(QStringLiteral("procedure Save(Node: IXMLNode);"), refuseXmlNode)
        .classMethod(QStringLiteral("procedure Load(Node: IXMLNode);"), refuseXmlNode)
        .byName(QStringLiteral("AddFolder"), {Str, Str, None},
                [](T& t, CallContext& c) {
                    // Codes {Str, Str, None} give two String arguments and a Variant result,
                    // because byName registers codes.size() - 1 = 2 as the argument count.
                    t.AddFolder(str(c, 0), str(c, 1));
                    return Value();
                })
        .byName(QStringLiteral("AddFile"), {Str, Str, None},
                [](T& t, CallContext& c) {
                    // Same shape as AddFolder: two strings in, nothing back.
                    t.AddFile(str(c, 0), str(c, 1));
                    return Value();
                })
        .byName(QStringLiteral("RemoveFolder"), {Int, None},
                [](T& t, CallContext& c) {
                    // The index is narrowed with toInt32 and handed to the model as given.
                    t.RemoveFolder(c.arg(0).toInt32());
                    return Value();
                })
        .byName(QStringLiteral("RemoveFile"), {Int, None},
                [](T& t, CallContext& c) {
                    t.RemoveFile(c.arg(0).toInt32());
                    return Value();
                })
        .method(QStringLiteral("procedure Browse(ListView: TListView);"),
                [](T& t, CallContext& c) {
                    // needWidget raises "ListView is nil" for a nil argument, so browse always
                    // receives a real view.
                    browse(t, &needWidget<QListView>(c.arg(0), QStringLiteral("ListView")));
                    return Value();
                })
        .byName(QStringLiteral("Init"), {None}, [](T& t, CallContext&) { return call(t, &T::Init); })
        .byName(QStringLiteral("Update"), {None}, [](T& t, CallContext&) { return call(t, &T::Update); })
        .byName(QStringLiteral("GetFileIndex"), {Str, Int},
                [](T& t, CallContext& c) { return Value(t.GetFileIndex(str(c, 0))); })
        .byName(QStringLiteral("GetFolderIndex"), {Str, Int},
                [](T& t, CallContext& c) { return Value(t.GetFolderIndex(str(c, 0))); });
    // TaskName is readable and writable through the model's own accessor pair.
    textProperty(b, QStringLiteral("TaskName"), &T::TaskName, &T::setTaskName);
    intProperty(b, QStringLiteral("Progress"), &T::Progress, &T::setProgress);
    // Without a setter, a task's ID can be read by scripts but never assigned.
    textProperty(b, QStringLiteral("ID"), &T::ID);
    textProperty(b, QStringLiteral("ParentID"), &T::ParentID, &T::setParentID);
    textProperty(b, QStringLiteral("ProjectID"), &T::ProjectID, &T::setProjectID);
    intProperty(b, QStringLiteral("Priority"), &T::Priority, &T::setPriority);
    // The task keeps its own folders: a collection given is copied in.
    b.property(QStringLiteral("Folders"), QStringLiteral("TSFFolderCollection"), [](T& t) { return wrap(&t.Folders()); },
               [](T& t, const Value& v) { t.setFolders(need<TSFFolderCollection>(v, QStringLiteral("Folders"))); });
    // Registers TSFTask__GetFiles and TSFTask__PutFiles, each taking an Integer index. For
    // example, Files[2] := 'a.txt' reaches setFiles(2, "a.txt").
    b.indexedProperty(QStringLiteral("Files"), QStringLiteral("String"),
                      [](T& t, int i) { return Value(t.Files(i)); },
                      [](T& t, int i, const Value& v) { t.setFiles(i, v.toString()); });
    // FileCount has only a getter, so it is read-only.
    b.property(QStringLiteral("FileCount"), QStringLiteral("Integer"), [](T& t) { return Value(t.FileCount()); });
    dateProperty(b, QStringLiteral("StartDate"), &T::StartDate, &T::setStartDate);
    dateProperty(b, QStringLiteral("EndDate"), &T::EndDate, &T::setEndDate);
    textProperty(b, QStringLiteral("Description"), &T::Description, &T::setDescription);
    // maybe is used rather than need, so a nil from the script reaches setAssignedTo as a null
    // pointer instead of raising a run error.
    b.property(QStringLiteral("AssignedTo"), QStringLiteral("TSFContact"), [](T& t) { return wrap(t.AssignedTo()); },
               [](T& t, const Value& v) { t.setAssignedTo(maybe<TSFContact>(v, QStringLiteral("AssignedTo"))); });
    intProperty(b, QStringLiteral("ImageIndex"), &T::ImageIndex, &T::setImageIndex);

    using C = TSFTaskCollection;
    // A temporary binder is enough, since every member of the collection is registered inside this
    // one chain.
    ClassBinder<C>(QStringLiteral("TSFTaskCollection"), QStringLiteral("TCollection"), ns)
        .byName(QStringLiteral("SortByPriority"), {None}, [](C& t, CallContext&) { return call(t, &C::SortByPriority); })
        .byName(QStringLiteral("ClearAll"), {None}, [](C& t, CallContext&) { return call(t, &C::ClearAll); })
        .byName(QStringLiteral("HasChild"), {Str, Bool}, [](C& t, CallContext& c) { return Value(t.HasChild(str(c, 0))); })
        .byName(QStringLiteral("GetTaskIndex"), {Str, Int},
                [](C& t, CallContext& c) { return Value(t.GetTaskIndex(str(c, 0))); })
        .byName(QStringLiteral("DeleteChildTasks"), {Str, None}, [](C& t, CallContext& c) {
            // Child tasks are chosen by the parent ID given.
            t.DeleteChildTasks(str(c, 0));
            return Value();
        });
}

// Registers TSFProject under TCollectionItem and TSFProjectCollection under TCollection, in the
// same style as bindTask.
void bindProject(script::NamespaceInfo* ns)
{
    using P = TSFProject;
    ClassBinder<P> b(QStringLiteral("TSFProject"), QStringLiteral("TCollectionItem"), ns);
    b.classMethod(QStringLiteral("constructor Create(Collection: TCollection);"),
                  [](CallContext& c) {
                      // need yields a reference, so a project collection must be given. Its
                      // address is passed to TSFProject::Create, and the result is wrapped without
                      // adopt.
                      return wrap(TSFProject::Create(&need<TSFProjectCollection>(c.arg(0), QStringLiteral("Collection"))));
                  })
        .destructor()
        .classMethod(QStringLiteral("procedure Save(Node: IXMLNode);"), refuseXmlNode)
        .classMethod(QStringLiteral("procedure Load(Node: IXMLNode);"), refuseXmlNode)
        .method(QStringLiteral("procedure LoadVTree(Tree: TVirtualStringTree);"),
                [](P& p, CallContext& c) {
                    // The header names TVirtualStringTree, but any QTreeView the script holds is
                    // accepted. registerClassLibrary leaves that tree type unregistered so that a
                    // script-made TTreeView fits here.
                    loadVTree(p, &needWidget<QTreeView>(c.arg(0), QStringLiteral("Tree")));
                    return Value();
                })
        .method(QStringLiteral("function AddTask(TaskName: string; ParentTaskID: string = ''): string;"),
                [](P& p, CallContext& c) { return Value(p.AddTask(str(c, 0), str(c, 1))); })
        .byName(QStringLiteral("DeleteTask"), {Str, None},
                [](P& p, CallContext& c) {
                    // The program's own prompts ask the question; without them the answer is No.
                    p.DeleteTask(str(c, 0), core::userPrompts());
                    // DeleteTask gives the script nothing back, whatever the prompt answered.
                    return Value();
                })
        .method(QStringLiteral("procedure Browse(ListView: TListView);"),
                [](P& p, CallContext& c) {
                    browse(p, &needWidget<QListView>(c.arg(0), QStringLiteral("ListView")));
                    return Value();
                })
        .byName(QStringLiteral("Init"), {None}, [](P& p, CallContext&) { return call(p, &P::Init); });
    // A project's ID is read-only to scripts.
    textProperty(b, QStringLiteral("ID"), &P::ID);
    textProperty(b, QStringLiteral("ProjectName"), &P::ProjectName, &P::setProjectName);
    dateProperty(b, QStringLiteral("StartDate"), &P::StartDate, &P::setStartDate);
    // EndDate has a getter only, so scripts can read a project's end date but not assign it.
    b.property(QStringLiteral("EndDate"), QStringLiteral("TDateTime"), [](P& p) { return dateValue(p.EndDate()); });
    // The project keeps its own tasks: a collection given is copied in.
    b.property(QStringLiteral("Tasks"), QStringLiteral("TSFTaskCollection"), [](P& p) { return wrap(&p.Tasks()); },
               [](P& p, const Value& v) { p.setTasks(need<TSFTaskCollection>(v, QStringLiteral("Tasks"))); });
    // Priority is read and written as an Integer.
    intProperty(b, QStringLiteral("Priority"), &P::Priority, &P::setPriority);
    textProperty(b, QStringLiteral("Description"), &P::Description, &P::setDescription);
    intProperty(b, QStringLiteral("ImageIndex"), &P::ImageIndex, &P::setImageIndex);

    using C = TSFProjectCollection;
    // A temporary binder, as with the task collection. GetProjectIndex takes the project ID text
    // and returns an Integer.
    ClassBinder<C>(QStringLiteral("TSFProjectCollection"), QStringLiteral("TCollection"), ns)
        .byName(QStringLiteral("SortByPriority"), {None}, [](C& t, CallContext&) { return call(t, &C::SortByPriority); })
        .byName(QStringLiteral("GetProjectIndex"), {Str, Int},
                [](C& t, CallContext& c) { return Value(t.GetProjectIndex(str(c, 0))); });
}

// The manager is registered under TObject, because it is not a collection item. Its Create adopts
// a freshly made manager.
void bindManager(script::NamespaceInfo* ns)
{
    using M = TSFProjectManager;
    ClassBinder<M>(QStringLiteral("TSFProjectManager"), QStringLiteral("TObject"), ns)
        .classMethod(QStringLiteral("constructor Create;"),
                     [](CallContext&) { return wrap(ScriptObjects::adopt(std::make_unique<TSFProjectManager>())); })
        .destructor()
        .byName(QStringLiteral("Load"), {None},
                [](M& m, CallContext&) {
                    // Load takes no arguments from the script.
                    m.Load();
                    return Value();
                })
        .byName(QStringLiteral("Save"), {None},
                [](M& m, CallContext&) {
                    // Save also takes none.
                    m.Save();
                    return Value();
                })
        .byName(QStringLiteral("AddProject"), {Str, Str}, [](M& m, CallContext& c) { return Value(m.AddProject(str(c, 0))); })
        .byName(QStringLiteral("DeleteProject"), {Str, None},
                [](M& m, CallContext& c) {
                    // Deletion asks through the same program prompts as DeleteTask does.
                    m.DeleteProject(str(c, 0), core::userPrompts());
                    return Value();
                })
        .method(QStringLiteral("procedure GoToItem(ItemID: string; Tree: TVirtualStringTree);"),
                [](M& m, CallContext& c) {
                    // The item ID is the first argument and the tree the second. A nil tree is
                    // refused by needWidget, naming "Tree".
                    goToItem(str(c, 0), &needWidget<QTreeView>(c.arg(1), QStringLiteral("Tree")));
                    return Value();
                })
        .byName(QStringLiteral("IsProject"), {Str, Bool}, [](M& m, CallContext& c) { return Value(m.IsProject(str(c, 0))); })
        .method(QStringLiteral("function IsTask(TaskID: string; var ProjectID: string): boolean;"),
                [](M& m, CallContext& c) {
                    // Starts empty, so it is filled only by IsTask.
                    QString projectId;
                    const bool found = m.IsTask(str(c, 0), projectId);
                    // The var argument is written back only on success. If IsTask('x', P) finds
                    // nothing, P keeps whatever the script had put there, and the result is False.
                    if (found)
                        c.setArg(1, Value(projectId));
                    return Value(found);
                })
        .method(QStringLiteral("procedure LoadVTree(Tree: TVirtualStringTree);"),
                [](M& m, CallContext& c) {
                    // Uses the same QTreeView acceptance as TSFProject.LoadVTree.
                    loadVTree(m, &needWidget<QTreeView>(c.arg(0), QStringLiteral("Tree")));
                    return Value();
                })
        .property(QStringLiteral("FileName"), QStringLiteral("String"), [](M& m) { return Value(m.FileName()); },
                  [](M& m, const Value& v) { m.setFileName(v.toString()); })
        // The manager keeps its own projects: a collection given is copied in.
        .property(QStringLiteral("Projects"), QStringLiteral("TSFProjectCollection"),
                  [](M& m) { return wrap(&m.Projects()); },
                  [](M& m, const Value& v) { m.setProjects(need<TSFProjectCollection>(v, QStringLiteral("Projects"))); })
        // The program's image list is not an object scripts can hold (the model never reads it);
        // only nil can be set.
        .property(QStringLiteral("ImageList"), QStringLiteral("TImageList"), [](M&) { return Value::null(); },
                  [](M&, const Value& v) {
                      // The getter always gives nil, and any non-nil value is refused, so
                      // ImageList can only ever hold nil.
                      if (!v.isNil())
                          throw RunError(QStringLiteral("Only nil can be given as the image list"));
                  });
}

} // namespace

// Creates the "uProject" namespace and registers the task, project and manager classes into it,
// followed by the free routines.
void registerProjectsBindings()
{
    auto& reg = script::Registry::instance();
    // Every class and routine below is registered into this namespace.
    script::NamespaceInfo* ns = reg.registerNamespace(QStringLiteral("uProject"));
    bindTask(ns);
    bindProject(ns);
    bindManager(ns);

    // An argument count of 0 with codes {Str} means the only code is the String result.
    reg.registerStdRoutineEx(QStringLiteral("GetGUID"), [](CallContext&) { return Value(GetGUID()); }, 0, {Str}, ns);
    // An argument count of 1 with codes {Str, Int} means one String argument and an Integer
    // result.
    reg.registerStdRoutineEx(QStringLiteral("GetImageIndex"),
                             [](CallContext& c) { return Value(GetImageIndex(str(c, 0))); }, 1, {Str, Int}, ns);
    reg.registerRoutine(QStringLiteral("function GoToNode(ID: string; Node: TTreeNode): boolean;"),
                        [](CallContext& c) {
                            // treeNodeOf gives null for nil and raises a run error for a freed
                            // node. Nil is then refused here with its own message.
                            TreeNodeRef* node = treeNodeOf(c.arg(1), QStringLiteral("Node"));
                            if (!node)
                                throw RunError(QStringLiteral("Node is nil"));
                            // A node whose note was replaced gives an invalid index from row(),
                            // and that is what goToRow receives.
                            return Value(goToRow(str(c, 0), node->view(), node->row()));
                        },
                        ns);
    reg.registerRoutine(QStringLiteral("function GoToByID(ID: string; Tree: TTreeView): boolean;"),
                        [](CallContext& c) {
                            // The tree must be given, and needWidget raises a run error for nil.
                            return Value(goToRow(str(c, 0), &needWidget<QTreeView>(c.arg(1), QStringLiteral("Tree"))));
                        },
                        ns);
    // Takes no arguments and returns the folder path as a String.
    reg.registerStdRoutineEx(QStringLiteral("GetAppFolderPath"), [](CallContext&) { return Value(GetAppFolderPath()); },
                             0, {Str}, ns);
}

} // namespace scripting

// Three-way application of one program's changes to the projects file by identifier.
#include "core/projects/ProjectsMerge.h"

#include "core/Log.h"
#include "core/projects/TSFProject.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace core::projects {
namespace {

// Items are matched by identifier and, for an identifier a file repeats, by its
// occurrence: the second "X" here is the second "X" there.
template <class C>
QStringList occurrenceKeys(const C& items)
{
    // seen counts, per identifier, how many times it has appeared so far.
    QHash<QString, int> seen;
    QStringList keys;
    for (int i = 0; i < items.Count(); ++i) {
        const QString& id = items.at(i)->ID();
        // The key is the identifier, a NUL character and the occurrence number: ids A, B, A give
        // keys A+NUL+0, B+NUL+0 and A+NUL+1.
        keys << id + QChar(0) + QString::number(seen[id]++);
    }
    return keys;
}

QHash<QString, int> indexByKey(const QStringList& keys)
{
    QHash<QString, int> out;
    // Keys are unique by construction, so each maps to exactly one position.
    for (int i = 0; i < keys.size(); ++i)
        out.insert(keys.at(i), i);
    return out;
}

template <class C>
QSet<QString> idsOf(const C& items)
{
    QSet<QString> ids;
    for (int i = 0; i < items.Count(); ++i)
        ids.insert(items.at(i)->ID());
    return ids;
}

void mergeTasks(const TSFTaskCollection& base, const TSFTaskCollection& mine, TSFTaskCollection& theirs)
{
    const QStringList baseKeys = occurrenceKeys(base);
    const QStringList mineKeys = occurrenceKeys(mine);
    const QHash<QString, int> baseIndex = indexByKey(baseKeys);
    const QHash<QString, int> mineIndex = indexByKey(mineKeys);
    // Bare identifiers tell a task deleted outright from one whose identifier only occurs fewer
    // times than in base.
    const QSet<QString> mineIds = idsOf(mine);

    // Deleted here: gone there too, with everything that hangs under them there.
    QHash<QString, int> theirsIndex = indexByKey(occurrenceKeys(theirs));
    std::vector<const TSFTask*> dropOne;
    QStringList dropSubtree;
    // A base key missing from mine is a task deleted here.
    for (const QString& key : baseKeys) {
        if (mineIndex.contains(key))
            continue;
        const QString& id = base.at(baseIndex.value(key))->ID();
        // If the identifier is gone from mine, it goes to DeleteChildTasks on theirs; otherwise
        // only that occurrence is dropped: base with X twice and mine with X once drops theirs'
        // second X alone.
        if (!mineIds.contains(id))
            dropSubtree << id;
        else if (theirsIndex.contains(key))
            dropOne.push_back(theirs.at(theirsIndex.value(key)));
    }
    // Pointers are gathered first and deleted afterwards, because each deletion shifts positions;
    // indexOf finds each one's current place.
    for (const TSFTask* task : dropOne)
        theirs.Delete(theirs.indexOf(task));
    for (const QString& id : dropSubtree)
        theirs.DeleteChildTasks(id);

    // Keys are rebuilt because deletions changed theirs' positions and occurrence numbers.
    theirsIndex = indexByKey(occurrenceKeys(theirs));
    for (int i = 0; i < mine.Count(); ++i) {
        const TSFTask* task = mine.at(i);
        const int b = baseIndex.value(mineKeys.at(i), -1);
        const int t = theirsIndex.value(mineKeys.at(i), -1);
        // Not in base means added here: appended to theirs, or copied over theirs' task with the
        // same key.
        if (b < 0) {
            if (t < 0)
                theirs.Add()->assign(*task);
            else
                theirs.at(t)->assign(*task);
        } else if (!task->sameAs(*base.at(b))) {
            // A task changed here and still in theirs is copied over; one unchanged since base is
            // left as the other program has it.
            if (t >= 0)
                theirs.at(t)->assign(*task);
            else
                core::writeLog(QStringLiteral("Task \"%1\" was deleted by another program; its changes are dropped")
                                   .arg(task->TaskName()));
        }
    }
}

// True when mine's project has a task whose identifier base's project lacks.
bool addsTasks(const TSFProject& base, const TSFProject& mine)
{
    const QSet<QString> known = idsOf(base.Tasks());
    for (int i = 0; i < mine.Tasks().Count(); ++i)
        if (!known.contains(mine.Tasks().at(i)->ID()))
            return true;
    return false;
}

} // namespace

void mergeChanges(const TSFProjectCollection& base, const TSFProjectCollection& mine, TSFProjectCollection& theirs)
{
    const QStringList baseKeys = occurrenceKeys(base);
    const QStringList mineKeys = occurrenceKeys(mine);
    const QHash<QString, int> baseIndex = indexByKey(baseKeys);
    const QHash<QString, int> mineIndex = indexByKey(mineKeys);

    QHash<QString, int> theirsIndex = indexByKey(occurrenceKeys(theirs));
    // Projects deleted here are removed from theirs only while theirs still holds them; pointers
    // are gathered first so positions do not shift during the loop.
    std::vector<const TSFProject*> dropped;
    for (const QString& key : baseKeys)
        if (!mineIndex.contains(key) && theirsIndex.contains(key))
            dropped.push_back(theirs.at(theirsIndex.value(key)));
    for (const TSFProject* project : dropped)
        theirs.Delete(theirs.indexOf(project));

    // Rebuilt because the deletions shifted theirs' positions.
    theirsIndex = indexByKey(occurrenceKeys(theirs));
    // An empty base for a project that theirs holds but base lacks, so each of its tasks here
    // counts as added.
    const TSFTaskCollection noTasks;
    for (int i = 0; i < mine.Count(); ++i) {
        const TSFProject* project = mine.at(i);
        const int b = baseIndex.value(mineKeys.at(i), -1);
        const int t = theirsIndex.value(mineKeys.at(i), -1);
        // Added here and absent there: copied in whole, tasks included.
        if (b < 0 && t < 0) {
            theirs.Add()->assign(*project);
            continue;
        }
        if (t < 0) {
            // The other program deleted the project: it comes back only to keep tasks added here.
            if (addsTasks(*base.at(b), *project))
                theirs.Add()->assign(*project);
            continue;
        }
        TSFProject* target = theirs.at(t);
        // Fields are copied only when the project is new to base or changed here, so fields the
        // other program edited otherwise survive.
        if (b < 0 || !project->sameFieldsAs(*base.at(b)))
            target->assignFields(*project);
        // Tasks merge separately whether or not the fields changed.
        mergeTasks(b < 0 ? noTasks : base.at(b)->Tasks(), project->Tasks(), target->Tasks());
    }
}

bool sameProjects(const TSFProjectCollection& a, const TSFProjectCollection& b)
{
    // The count check first keeps the at(i) calls on b in range.
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const TSFProject* pa = a.at(i);
        const TSFProject* pb = b.at(i);
        // Comparison goes position by position, so the same projects in another order are not the
        // same.
        if (!pa->sameFieldsAs(*pb) || pa->Tasks().Count() != pb->Tasks().Count())
            return false;
        for (int j = 0; j < pa->Tasks().Count(); ++j)
            if (!pa->Tasks().at(j)->sameAs(*pb->Tasks().at(j)))
                return false;
    }
    return true;
}

} // namespace core::projects

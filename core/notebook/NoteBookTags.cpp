// Notebook-wide tag services: handing a note's tags down to the notes below it, and the list
// of every tag name in the notebook.
#include "core/notebook/TNoteBook.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <vector>

core::Result<> TNoteBook::SaveTags(const QString& ID, bool HandDown)
{
    if (!HandDown)
        return Save(false);
    const TNote* top = noteByID(ID);
    if (!top)
        return {};

    // The children of every identifier, in collection order; the root note is never a child.
    QHash<QString, std::vector<TNote*>> children;
    children.reserve(m_notes.Count());
    for (int i = 0; i < m_notes.Count(); ++i) {
        TNote* note = m_notes.at(i);
        if (note->ID != note->ParentID)
            children[note->ParentID].push_back(note);
    }

    // Depth first, each child merged from its parent before its own children are visited. Each
    // identifier is visited once, so duplicate identifiers or a cycle of parents end the walk.
    QSet<QString> visited{ID};
    struct Frame {
        const TNote* parent;
        const std::vector<TNote*>* kids;
        size_t next;
    };
    static const std::vector<TNote*> none;
    auto kidsOf = [&](const QString& id) -> const std::vector<TNote*>* {
        auto it = children.constFind(id);
        return it == children.constEnd() ? &none : &it.value();
    };
    std::vector<Frame> stack{{top, kidsOf(ID), 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.kids->size()) {
            stack.pop_back();
            continue;
        }
        TNote* child = (*f.kids)[f.next++];
        if (visited.contains(child->ID))
            continue;
        visited.insert(child->ID);
        child->TagCollection.Assign(f.parent->TagCollection);
        stack.push_back({child, kidsOf(child->ID), 0});
    }
    return {};
}

void TNoteBook::FillTagList(QStringList& Strings) const
{
    Strings.clear();
    for (int i = 0; i < m_notes.Count(); ++i) {
        const TTagCollection& tags = m_notes.at(i)->TagCollection;
        for (int j = 0; j < tags.Count(); ++j)
            Strings.append(tags.at(j)->TagName);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(Strings.begin(), Strings.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Each name once: the first of the names equal after upper-casing stays.
    const QLocale locale;
    QSet<QString> seen;
    QStringList unique;
    for (const QString& name : std::as_const(Strings)) {
        const QString key = locale.toUpper(name);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique.append(name);
    }
    Strings = unique;
}

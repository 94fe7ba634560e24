// Applies one program's changes to the projects another program wrote meanwhile.
#pragma once

class TSFProjectCollection;

namespace core::projects {

// 'base' is what this program last read or wrote, 'mine' what it holds now and
// 'theirs' what the file holds now. Every project and task this program added,
// changed or deleted since 'base' is added, changed or deleted in 'theirs', found
// by identifier; everything else in 'theirs' stays as the other program left it.
// Deleting a task deletes what hangs under it in 'theirs' too.
void mergeChanges(const TSFProjectCollection& base, const TSFProjectCollection& mine, TSFProjectCollection& theirs);

// True when both hold the same projects and tasks with the same stored values, in the same order.
bool sameProjects(const TSFProjectCollection& a, const TSFProjectCollection& b);

} // namespace core::projects

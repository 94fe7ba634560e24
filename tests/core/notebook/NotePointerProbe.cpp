// Never builds: outside the notebook a note is reached by identifier, guarded reference or visit,
// never as a plain pointer (see CMakeLists.txt beside it).
#include "core/notebook/TNoteBook.h"

qsizetype probe(const TNoteBook& nb)
{
#ifdef PROBE_AT
    return nb.NoteCollection()->at(0)->Caption.size();
#else
    return nb.NoteCollection()->Items(0)->Caption.size();
#endif
}

// The everyday routines of each language, beside the common library (see Builtins.h).
#pragma once

#include "Builtins.h"

#include <QString>

#include <cstddef>

namespace script {

// The table of the language routines: Format, FormatDateTime, Split, printf, Math.sqrt, console.log...
const Builtin* libraryTable(size_t& count);

} // namespace script

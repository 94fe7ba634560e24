// The common library every script language sees under the same names.
#pragma once

#include "Value.h"

#include <QString>

#include <vector>

namespace script {

class Interpreter;

struct Builtin {
    const char* name;
    int minArgs;
    int maxArgs; // -1: any number
    unsigned byRefMask; // bit i: argument i is passed by reference
    Value (*fn)(Interpreter& in, Value* const* args, int argc);
};

// The routine of that name (case-insensitive), or nullptr.
const Builtin* findBuiltin(const QString& name);
// The whole library, in its own order.
std::vector<const Builtin*> builtins();

} // namespace script

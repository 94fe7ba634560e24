// Chooses the lexer and parser of a module's language.
#pragma once

#include "Ast.h"
#include "Scripter.h"

namespace script {

// Parses the module's source into its tree; throws CompileError.
void parseModule(const LanguageSettings& language, Module& module);

} // namespace script

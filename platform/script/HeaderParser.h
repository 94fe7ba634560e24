// Reads the Pascal header texts the host registers methods, routines and properties with.
#pragma once

#include "Registry.h"

namespace script {

// header -> ('function'|'procedure'|'constructor'|'destructor') name ['(' params ')'] [':' type] ';'
//         | 'property' name ['[' params ']'] ':' type 'read' name ['write' name] ';'
// Throws EngineError for a text it cannot read.
Signature parseHeader(const QString& text);
// type -> name | 'array' ['[' int '..' int ']'] 'of' type
TypeRef parseTypeText(const QString& text);

} // namespace script

// The reference tree of the script editor: what scripts can use, read from the script engine itself.
#pragma once

#include <QString>

class QTreeWidget;

namespace script {
class Scripter;
}

namespace scripting {

// Fills the tree from the engine's process-wide registry (classes with their methods and properties,
// each namespace's routines, variables and constants, the types and the common library) and the
// objects the scripter hands to scripts (none when scripter is null).
void fillScriptReference(QTreeWidget* tree, const script::Scripter* scripter);

// The word a double click on a declaration inserts: the second word, words being separated by blanks,
// "(", ")", ":" and ";". Empty when the text holds fewer than two words.
QString insertedWord(const QString& declaration);

} // namespace scripting

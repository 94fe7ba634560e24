// Chooses the lexer and parser of a module's language.
#include "FrontEnd.h"

#include "ScriptError.h"
#include "basic/BasicLexer.h"
#include "basic/BasicParser.h"
#include "c/CLexer.h"
#include "c/CParser.h"
#include "javascript/JsLexer.h"
#include "javascript/JsParser.h"
#include "pascal/PascalLexer.h"
#include "pascal/PascalParser.h"

namespace script {

// Copies the language's case-sensitivity, declaration and operator-style flags onto the module,
// then matches the lowercased language name against four dialect names. On a match it tags the
// module's dialect, tokenizes the module's source with that dialect's lexer, and hands the tokens
// and the module to that dialect's parser to fill in. Any other name throws CompileError, after
// the flags have already been set.
void parseModule(const LanguageSettings& language, Module& module)
{
    module.caseSensitive = language.caseSensitive;
    module.mustDeclare = language.mustDeclare;
    module.jsStyle = language.jsOperators;
    // Lowercasing makes the match ignore case, so "PaxPascal" and "PAXPASCAL" both pick the Pascal
    // front end.
    const QString n = language.name.toLower();
    if (n == QLatin1String("paxpascal")) {
        module.dialect = Dialect::Pascal;
        pascal::PascalLexer lexer(module.source);
        pascal::PascalParser parser(lexer.tokenize(), module);
        parser.parseModule();
        return;
    }
    if (n == QLatin1String("paxbasic")) {
        module.dialect = Dialect::Basic;
        basic::BasicLexer lexer(module.source);
        basic::BasicParser parser(lexer.tokenize(), module);
        parser.parseModule();
        return;
    }
    if (n == QLatin1String("paxc")) {
        module.dialect = Dialect::C;
        c::CLexer lexer(module.source);
        c::CParser parser(lexer.tokenize(), module);
        parser.parseModule();
        return;
    }
    if (n == QLatin1String("paxjavascript")) {
        module.dialect = Dialect::JavaScript;
        javascript::JsLexer lexer(module.source);
        javascript::JsParser parser(lexer.tokenize(), module);
        parser.parseModule();
        return;
    }
    throw CompileError(QStringLiteral("No front end for %1").arg(language.name), 1);
}

} // namespace script

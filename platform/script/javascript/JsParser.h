// Parses paxJavaScript: var declarations, function declarations, JavaScript operators.
#pragma once

#include "../cfamily/CFamilyParser.h"

namespace script::javascript {

class JsParser : public cfamily::CFamilyParser {
public:
    JsParser(TokenList tokens, Module& module) : CFamilyParser(std::move(tokens), module, true) {}
};

} // namespace script::javascript

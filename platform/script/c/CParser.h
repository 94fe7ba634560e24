// Parses paxC: typed declarations, functions with '&' reference parameters, C operators.
#pragma once

#include "../cfamily/CFamilyParser.h"

namespace script::c {

class CParser : public cfamily::CFamilyParser {
public:
    CParser(TokenList tokens, Module& module) : CFamilyParser(std::move(tokens), module, false) {}
};

} // namespace script::c

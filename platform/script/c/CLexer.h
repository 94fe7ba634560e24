// Splits paxC source into tokens.
#pragma once

#include "../cfamily/CFamilyLexer.h"

namespace script::c {

class CLexer : public cfamily::CFamilyLexer {
public:
    explicit CLexer(const QString& source) : CFamilyLexer(source, false) {}
};

} // namespace script::c

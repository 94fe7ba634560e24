// Splits paxJavaScript source into tokens, noting line breaks for semicolon insertion.
#pragma once

#include "../cfamily/CFamilyLexer.h"

namespace script::javascript {

class JsLexer : public cfamily::CFamilyLexer {
public:
    explicit JsLexer(const QString& source) : CFamilyLexer(source, true) {}
};

} // namespace script::javascript

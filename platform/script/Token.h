// Tokens of every front end; each carries the line it starts on.
#pragma once

#include "Value.h"

#include <QString>

#include <vector>

namespace script {

enum class TokenKind : uint8_t { End, Ident, Number, String, Punct, Newline };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text; // identifier or punctuation as written
    Value value;  // Number and String
    int line = 1;
    bool newlineBefore = false; // a line break separates it from the token before
};

using TokenList = std::vector<Token>;

} // namespace script

// Splits paxBasic source into tokens; line ends are tokens, " _" continues a line.
#pragma once

#include "../LexerBase.h"

namespace script::basic {

class BasicLexer : public LexerBase {
public:
    explicit BasicLexer(const QString& source) : LexerBase(source) {}
    TokenList tokenize() override;

private:
    void readString();
};

} // namespace script::basic

// Splits paxPascal source into tokens, honouring {$IFDEF} directives.
#pragma once

#include "../LexerBase.h"

#include <QSet>

namespace script::pascal {

class PascalLexer : public LexerBase {
public:
    explicit PascalLexer(const QString& source) : LexerBase(source) {}
    TokenList tokenize() override;

private:
    void directive(const QString& text, int line);
    bool active() const;
    void readString();

    QSet<QString> m_defines{QStringLiteral("WIN32")};
    std::vector<bool> m_conditions;
};

} // namespace script::pascal

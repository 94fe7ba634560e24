// Tokens of the C-like languages (paxC and paxJavaScript): strings with escapes, comments, #ifdef.
#pragma once

#include "../LexerBase.h"

#include <QSet>

namespace script::cfamily {

class CFamilyLexer : public LexerBase {
public:
    CFamilyLexer(const QString& source, bool javaScript) : LexerBase(source), m_js(javaScript) {}
    TokenList tokenize() override;

private:
    void directive(int line);
    bool active() const;
    void readString(QChar quote);
    bool regexCanStart() const;

    bool m_js;
    QSet<QString> m_defines{QStringLiteral("WIN32")};
    std::vector<bool> m_conditions;
};

} // namespace script::cfamily

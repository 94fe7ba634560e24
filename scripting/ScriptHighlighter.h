// Syntax highlighting of script text in the four script languages.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

namespace scripting {

// The script languages in the order of the editor's language list.
enum class ScriptLanguage { Pascal = 0, C = 1, Basic = 2, JavaScript = 3 };

class ScriptHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum class Kind { Keyword, String, Comment, Number, Directive };
    struct Span {
        int start;
        int length;
        Kind kind;
        bool operator==(const Span& o) const { return start == o.start && length == o.length && kind == o.kind; }
    };
    // What a line leaves open for the next one: nothing, a Pascal { } or (* *) comment, a C /* */ comment.
    enum State { Normal = 0, PascalBrace = 1, PascalParen = 2, CBlock = 3 };

    ScriptHighlighter(QTextDocument* document, ScriptLanguage language);

    void setLanguage(ScriptLanguage language);
    ScriptLanguage language() const { return m_language; }

    // The highlighted spans of one line, given the state the previous line left; state becomes this
    // line's end state.
    static std::vector<Span> spans(ScriptLanguage language, const QString& line, int& state);
    static QTextCharFormat format(Kind kind);
    // Whether a word is a keyword of the language (by its case rule).
    static bool isKeyword(ScriptLanguage language, const QString& word);

protected:
    void highlightBlock(const QString& text) override;

private:
    ScriptLanguage m_language;
};

} // namespace scripting

// Reads the Pascal header texts of the host's registrations.
#include "HeaderParser.h"

#include "ScriptError.h"

namespace script {

namespace {

// One-token-lookahead reader: m_tok always holds the current token, every consuming call advances
// with next(), and an empty m_tok means the text is used up.
class HeaderReader {
public:
    // Primes the first token so that signature() and type() can inspect m_tok at once.
    explicit HeaderReader(const QString& text) : m_text(text) { next(); }

    Signature signature()
    {
        Signature sig;
        // The keyword is matched ignoring case; an unknown keyword or empty text throws through
        // fail().
        const QString kw = word().toLower();
        if (kw == QLatin1String("function"))
            sig.kind = Signature::Kind::Function;
        else if (kw == QLatin1String("procedure"))
            sig.kind = Signature::Kind::Procedure;
        else if (kw == QLatin1String("constructor"))
            sig.kind = Signature::Kind::Constructor;
        else if (kw == QLatin1String("destructor"))
            sig.kind = Signature::Kind::Destructor;
        else if (kw == QLatin1String("property"))
            sig.kind = Signature::Kind::Property;
        else
            fail();
        sig.name = ident();
        if (sig.kind == Signature::Kind::Property) {
            if (accept(QStringLiteral("[")))
                params(sig, QStringLiteral("]"));
            expect(QStringLiteral(":"));
            sig.result = type();
            sig.hasResult = true;
            // Each pass consumes a keyword and then a name, so "read GetCount write SetCount" sets
            // readName to GetCount and writeName to SetCount; a repeated read replaces the earlier
            // name.
            while (m_tok.compare(QLatin1String("read"), Qt::CaseInsensitive) == 0
                   || m_tok.compare(QLatin1String("write"), Qt::CaseInsensitive) == 0) {
                const bool isRead = word().compare(QLatin1String("read"), Qt::CaseInsensitive) == 0;
                (isRead ? sig.readName : sig.writeName) = word();
            }
        } else {
            if (accept(QStringLiteral("(")))
                params(sig, QStringLiteral(")"));
            if (accept(QStringLiteral(":"))) {
                sig.result = type();
                sig.hasResult = true;
            }
            // A constructor's result is always TObject, overriding any declared ": type".
            if (sig.kind == Signature::Kind::Constructor) {
                sig.result = TypeRef::fromName(QStringLiteral("TObject"));
                sig.hasResult = true;
            }
        }
        // From here every remaining token is skipped, so a directive such as "; stdcall;" after
        // the header is read but never checked.
        accept(QStringLiteral(";"));
        // Calling-convention directives may follow.
        while (!m_tok.isEmpty()) {
            next();
            accept(QStringLiteral(";"));
        }
        return sig;
    }

    TypeRef type()
    {
        // Bounds are optional: "array[0..9] of Integer" gives low 0, high 9 and element Integer,
        // while "array of array of X" nests through the recursive call.
        if (m_tok.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0) {
            next();
            TypeRef t;
            t.kind = TypeRef::Kind::Array;
            if (accept(QStringLiteral("["))) {
                t.low = integer();
                expect(QStringLiteral(".."));
                t.high = integer();
                expect(QStringLiteral("]"));
            }
            if (word().compare(QLatin1String("of"), Qt::CaseInsensitive) != 0)
                fail();
            t.element = std::make_shared<TypeRef>(type());
            return t;
        }
        return TypeRef::fromName(ident());
    }

    bool atEnd() const { return m_tok.isEmpty(); }

private:
    // Groups are separated by ";" and names within a group by ","; the group's modifier, type and
    // default are copied to every name, so "(var a, b: Integer = 0; c)" yields a and b by
    // reference with default 0, and c untyped. "()" returns at once.
    void params(Signature& sig, const QString& close)
    {
        if (accept(close))
            return;
        for (;;) {
            bool byRef = false, isConst = false;
            if (m_tok.compare(QLatin1String("var"), Qt::CaseInsensitive) == 0
                || m_tok.compare(QLatin1String("out"), Qt::CaseInsensitive) == 0) {
                byRef = true;
                next();
            } else if (m_tok.compare(QLatin1String("const"), Qt::CaseInsensitive) == 0) {
                isConst = true;
                next();
            }
            QStringList names{ident()};
            while (accept(QStringLiteral(",")))
                names << ident();
            TypeRef t;
            // Without ":" the parameter keeps a default-constructed TypeRef.
            if (accept(QStringLiteral(":")))
                t = type();
            Param p;
            p.type = t;
            p.byRef = byRef;
            p.isConst = isConst;
            if (accept(QStringLiteral("="))) {
                p.hasDefault = true;
                p.defaultValue = literal();
            }
            for (const QString& n : names) {
                p.name = n;
                sig.params.push_back(p);
            }
            if (accept(close))
                return;
            expect(QStringLiteral(";"));
        }
    }

    Value literal()
    {
        if (m_tok.startsWith(QLatin1Char('\''))) {
            // Strips the outer quotes and turns each doubled quote into one, so 'it''s' becomes
            // it's.
            QString s = m_tok.mid(1, m_tok.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            next();
            return Value(s);
        }
        const QString w = word();
        if (w.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return Value(true);
        if (w.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return Value(false);
        if (w.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
            return Value::null();
        Value v;
        // A negative number arrives as a "-" token followed by the number; negation keeps it an
        // integer or a float as parsed.
        if (w == QLatin1String("-")) {
            if (!parseNumber(word(), v))
                fail();
            return v.isInt() ? Value(-v.intValue()) : Value(-v.toFloat());
        }
        if (!parseNumber(w, v))
            fail();
        return v;
    }

    int64_t integer()
    {
        bool neg = accept(QStringLiteral("-"));
        Value v;
        // Anything that is not an integer, such as 1.5, fails.
        if (!parseNumber(word(), v) || !v.isInt())
            fail();
        return neg ? -v.intValue() : v.intValue();
    }

    QString ident()
    {
        // Only the first character is checked, so keywords such as "of" still pass as names.
        if (m_tok.isEmpty() || !(m_tok[0].isLetter() || m_tok[0] == QLatin1Char('_')))
            fail();
        return word();
    }
    QString word()
    {
        if (m_tok.isEmpty())
            fail();
        QString w = m_tok;
        next();
        return w;
    }
    bool accept(const QString& t)
    {
        if (m_tok != t)
            return false;
        next();
        return true;
    }
    void expect(const QString& t)
    {
        if (!accept(t))
            fail();
    }
    [[noreturn]] void fail() const
    {
        // The message quotes the whole header text, not the position that failed.
        throw EngineError(QStringLiteral("Cannot read the header \"%1\"").arg(m_text));
    }

    // Tokens are runs of letters, digits and underscores, which may begin with "$"; a "." stays
    // inside only when the token began with a digit and a digit follows, so "1.5" is one token but
    // "0..9" splits into 0, .., 9.
    void next()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        if (m_pos >= m_text.size()) {
            m_tok.clear();
            return;
        }
        const int start = m_pos;
        const QChar c = m_text[m_pos];
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            ++m_pos;
            while (m_pos < m_text.size()
                   && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')
                       || (m_text[m_pos] == QLatin1Char('.') && c.isDigit() && m_pos + 1 < m_text.size()
                           && m_text[m_pos + 1].isDigit())))
                ++m_pos;
        } else if (c == QLatin1Char('\'')) {
            // A quoted string runs to its closing quote and keeps doubled quotes inside; without a
            // closing quote it runs to the end of the text.
            ++m_pos;
            while (m_pos < m_text.size()) {
                if (m_text[m_pos] == QLatin1Char('\'')) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\'')) {
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                ++m_pos;
            }
        } else if (c == QLatin1Char('.') && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('.')) {
            m_pos += 2;
        } else {
            // Any other character becomes a one-character token.
            ++m_pos;
        }
        m_tok = m_text.mid(start, m_pos - start);
    }

    QString m_text;
    int m_pos = 0;
    QString m_tok;
};

} // namespace

Signature parseHeader(const QString& text)
{
    HeaderReader r(text);
    // Does not check atEnd(), as signature() skips every token left after the header.
    return r.signature();
}

TypeRef parseTypeText(const QString& text)
{
    HeaderReader r(text);
    TypeRef t = r.type();
    // Requires the whole text to be one type, so "Integer extra" throws.
    if (!r.atEnd())
        throw EngineError(QStringLiteral("Cannot read the type \"%1\"").arg(text));
    return t;
}

} // namespace script

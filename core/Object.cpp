// Common bases of the data model.
#include "core/Object.h"

#include <QChar>

#include <algorithm>
#include <stdexcept>

namespace core {

Object::Object() : m_alive(std::make_shared<int>(0)) {}

Object::~Object() = default;

// A linear search of the owning collection; -1 when the item belongs to none.
int CollectionItem::index() const
{
    return m_collection ? m_collection->indexOf(this) : -1;
}

Collection::~Collection()
{
    Clear();
}

CollectionItem* Collection::Items(int index) const
{
    // A bad index throws std::out_of_range with the index in its text.
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return m_items[static_cast<size_t>(index)].get();
}

int Collection::indexOf(const CollectionItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// The back pointer is set before ownership moves in. Any position outside 0..Count()-1, Count()
// included, appends. The returned pointer stays valid while the collection owns the item.
CollectionItem* Collection::insertItem(std::unique_ptr<CollectionItem> item, int position)
{
    item->m_collection = this;
    CollectionItem* raw = item.get();
    if (position < 0 || position >= Count())
        m_items.push_back(std::move(item));
    else
        m_items.insert(m_items.begin() + position, std::move(item));
    return raw;
}

std::unique_ptr<CollectionItem> Collection::takeItem(int index)
{
    // The check throws before anything changes, so a bad index leaves the list as it was.
    Items(index); // range check
    auto item = std::move(m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    // Cleared so index() on the taken item gives -1.
    item->m_collection = nullptr;
    return item;
}

void Collection::Delete(int index)
{
    takeItem(index).reset();
}

void Collection::Clear()
{
    // Items go from the back, each with its back pointer cleared before it is destroyed at the end
    // of the loop body.
    while (!m_items.empty()) {
        auto item = std::move(m_items.back());
        m_items.pop_back();
        item->m_collection = nullptr;
    }
}

void Collection::move(int from, int to)
{
    // 'to' counts positions after the removal: in A B C, move(0, 2) leaves B C, where 2 appends,
    // giving B C A.
    auto item = takeItem(from);
    insertItem(std::move(item), to);
}

int StringList::Add(const QString& s)
{
    m_lines.append(s);
    return Count() - 1;
}

QString StringList::Strings(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return m_lines.at(index);
}

void StringList::setStrings(int index, const QString& s)
{
    Strings(index);
    m_lines[index] = s;
}

void StringList::Delete(int index)
{
    Strings(index);
    m_lines.removeAt(index);
}

// Every line, the last included, ends with CR LF; an empty list gives an empty text.
QString StringList::Text() const
{
    QString out;
    for (const QString& line : m_lines) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

// CR LF and lone CR become LF and one trailing line end is dropped, so "a\r\n" is one line. An
// empty text gives no lines, while "\n" gives one empty line.
void StringList::setText(const QString& text)
{
    m_lines.clear();
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    if (!text.isEmpty())
        m_lines = t.split(QLatin1Char('\n'));
}

void StringList::Sort()
{
    // Stable and case-insensitive, so lines equal but for case keep their order.
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

QString StringList::CommaText() const
{
    // Joining one empty line would give an empty text, which setCommaText reads as no lines; the
    // quoted pair reads back as one empty line.
    if (m_lines.size() == 1 && m_lines.first().isEmpty())
        return QStringLiteral("\"\""); // one empty line, not an empty list
    QStringList items;
    for (const QString& line : m_lines) {
        // A line is quoted when it holds any character at or below a blank, a comma or a quote;
        // inner quotes are doubled, so a"b becomes "a""b".
        const bool quote = std::any_of(line.begin(), line.end(), [](QChar ch) {
            return ch.unicode() <= ' ' || ch == QLatin1Char(',') || ch == QLatin1Char('"');
        });
        if (!quote) {
            items << line;
            continue;
        }
        QString q = line;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        items << QLatin1Char('"') + q + QLatin1Char('"');
    }
    return items.join(QLatin1Char(','));
}

void StringList::setCommaText(const QString& text)
{
    m_lines.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto blank = [&](qsizetype at) { return at < n && text.at(at).unicode() <= ' '; };
    while (blank(i))
        ++i;
    while (i < n) {
        QString item;
        // A quoted item runs to its closing quote, with a doubled quote read as one; an unclosed
        // quote takes the rest of the text.
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            // An unquoted item stops at a blank as well as a comma, so a b gives the two items a
            // and b.
            while (i < n && !blank(i) && text.at(i) != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        m_lines << item;
        while (blank(i))
            ++i;
        if (i < n && text.at(i) == QLatin1Char(',')) {
            // Only a comma that ends the text adds an empty item here; ",," in the middle yields
            // its empty item through the unquoted branch.
            if (i + 1 == n)
                m_lines << QString(); // "a," ends in an empty item
            ++i;
            while (blank(i))
                ++i;
        }
    }
}

QString StringList::Names(int index) const
{
    const QString line = Strings(index);
    // The text before the first '='; empty when the line has none.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

int StringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& line = m_lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the part before the first '=' is compared, case-insensitively; the first matching
        // line wins.
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString StringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : m_lines.at(i).mid(m_lines.at(i).indexOf(QLatin1Char('=')) + 1);
}

void StringList::setValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    // An empty value removes the line instead of storing "name="; a new name is appended as given.
    if (value.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
        return;
    }
    if (i < 0)
        m_lines << name + QLatin1Char('=') + value;
    else
        m_lines[i] = name + QLatin1Char('=') + value;
}

} // namespace core

// Common bases of the data model.
#include "core/Object.h"

#include <stdexcept>

namespace core {

Object::Object() : m_alive(std::make_shared<int>(0)) {}

Object::~Object() = default;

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
    Items(index); // range check
    auto item = std::move(m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    item->m_collection = nullptr;
    return item;
}

void Collection::Delete(int index)
{
    takeItem(index).reset();
}

void Collection::Clear()
{
    while (!m_items.empty()) {
        auto item = std::move(m_items.back());
        m_items.pop_back();
        item->m_collection = nullptr;
    }
}

void Collection::move(int from, int to)
{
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

QString StringList::Text() const
{
    QString out;
    for (const QString& line : m_lines) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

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

} // namespace core

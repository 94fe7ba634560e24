// Common bases of the data model: objects that know when they are gone, collections, string lists.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace core {

// Base of every model object a script or a view may refer to. A weak reference
// (ObjectRef) sees when the object has been destroyed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The class name scripts see ("TNote", "TReminder"...).
    virtual QString className() const { return QStringLiteral("TObject"); }
    // True for objects the program owns for its whole run (a script must not free them).
    bool isOwnedByProgram() const { return m_ownedByProgram; }
    void setOwnedByProgram(bool v) { m_ownedByProgram = v; }

    std::weak_ptr<void> lifeToken() const { return m_alive; }

private:
    std::shared_ptr<int> m_alive;
    bool m_ownedByProgram = false;
};

// A reference that turns null when its object is destroyed.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(T* obj) : m_obj(obj), m_token(obj ? obj->lifeToken() : std::weak_ptr<void>()) {}
    T* get() const { return m_token.expired() ? nullptr : m_obj; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    T* m_obj = nullptr;
    std::weak_ptr<void> m_token;
};

class Collection;

// An item of a Collection; it knows its collection and its position there.
class CollectionItem : public Object {
public:
    CollectionItem() = default;
    QString className() const override { return QStringLiteral("TCollectionItem"); }
    Collection* collection() const { return m_collection; }
    int index() const;

private:
    friend class Collection;
    Collection* m_collection = nullptr;
};

// An ordered list of owned items.
class Collection : public Object {
public:
    Collection() = default;
    ~Collection() override;
    QString className() const override { return QStringLiteral("TCollection"); }

    int Count() const { return static_cast<int>(m_items.size()); }
    // Throws std::out_of_range for an index outside 0..Count-1.
    CollectionItem* Items(int index) const;
    int indexOf(const CollectionItem* item) const;

    // Takes ownership; position -1 appends. Every change of the list passes through these three
    // (a collection that announces its changes overrides them).
    virtual CollectionItem* insertItem(std::unique_ptr<CollectionItem> item, int position = -1);
    virtual std::unique_ptr<CollectionItem> takeItem(int index);
    // Frees the item at that position (a collection whose owner must follow overrides it).
    virtual void Delete(int index);
    virtual void Clear();
    void move(int from, int to);

protected:
    std::vector<std::unique_ptr<CollectionItem>> m_items;
};

// A collection of one item type.
template <class T>
class TypedCollection : public Collection {
public:
    T* Items(int index) const { return static_cast<T*>(Collection::Items(index)); }
    T* Add()
    {
        auto item = std::make_unique<T>();
        return static_cast<T*>(insertItem(std::move(item)));
    }
    T* append(std::unique_ptr<T> item) { return static_cast<T*>(insertItem(std::move(item))); }
    T* at(int index) const { return static_cast<T*>(m_items[static_cast<size_t>(index)].get()); }
};

// An ordered list of text lines (the class library's string list).
class StringList : public Object {
public:
    QString className() const override { return QStringLiteral("TStringList"); }
    int Add(const QString& s);
    void Clear() { m_lines.clear(); }
    int Count() const { return static_cast<int>(m_lines.size()); }
    QString Strings(int index) const;
    void setStrings(int index, const QString& s);
    void Delete(int index);
    // The lines, each followed by CR LF.
    QString Text() const;
    void setText(const QString& text);
    const QStringList& lines() const { return m_lines; }
    // Sorts the lines ignoring case; lines equal but for case keep their order.
    void Sort();
    // The lines separated by commas; a line that holds a blank, a comma, a quote or a control
    // character is quoted in double quotes, its quotes doubled. A list of one empty line gives "".
    QString CommaText() const;
    // Splits at commas and at blanks outside double quotes; "" in quotes is one quote.
    void setCommaText(const QString& text);
    // "name=value" lines: the part before the first '=', or "" when a line has none.
    QString Names(int index) const;
    // The first line whose name is 'name' ignoring case, or -1.
    int IndexOfName(const QString& name) const;
    // The value of the name's line, or "" without such a line.
    QString Values(const QString& name) const;
    // Replaces the value of the name's line, or adds "name=value"; an empty value removes the line.
    void setValues(const QString& name, const QString& value);

protected:
    QStringList m_lines;
};

} // namespace core

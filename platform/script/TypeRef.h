// Type names as declarations and headers write them, and the zero value of each.
#pragma once

#include "Value.h"

#include <QString>

#include <memory>

namespace script {

struct RecordType;

struct TypeRef {
    enum class Kind { Variant, Int, Float, String, Bool, Named, Array };
    Kind kind = Kind::Variant;
    QString name;              // Named: a class, record, enumeration or an opaque host type
    int64_t low = 0, high = -1; // Array bounds; high < low means an open (dynamic) array
    std::shared_ptr<TypeRef> element;
    const RecordType* record = nullptr; // Named: a record type the script declared

    static TypeRef fromName(const QString& name);
    QString text() const;
};

// The value a variable of that type starts with.
Value zeroValue(const TypeRef& type);
// Converts a value for a parameter or field of that type; throws RunError when it does not fit.
Value convertTo(const Value& v, const TypeRef& type);

} // namespace script

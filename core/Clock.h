// The one source of "now"; tests put a fake clock in its place.
#pragma once

#include <QDateTime>

#include <functional>

namespace core {

class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // An empty function brings the system clock back.
    static void setSource(std::function<QDateTime()> source);
};

} // namespace core

// Runs a command so that no exception reaches Qt's event loop: its message goes to the log.
#pragma once

#include <functional>

namespace core {

// Runs fn; an exception it throws becomes one log line with its message alone.
// Returns false when fn threw.
bool runGuarded(const std::function<void()>& fn);

// Wraps a handler for connect(): the returned callable takes the arguments named
// (guarded(f) takes none, guarded<int>(f) one int) and runs f through runGuarded.
template <class... Args, class F>
auto guarded(F f)
{
    return [f = std::move(f)](Args... args) { runGuarded([&] { f(args...); }); };
}

} // namespace core

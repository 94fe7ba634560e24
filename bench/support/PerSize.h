// What a benchmark generates once per size (a notebook of N notes...), kept for the rest of the run.
#pragma once

#include <map>
#include <memory>

namespace bench_support {

// The T made for this size, made by build(T&, size) the first time it is asked for.
template <class T, class Build>
T& perSize(int size, Build build)
{
    static std::map<int, std::unique_ptr<T>> cache;
    auto& slot = cache[size];
    if (slot)
        return *slot;
    slot = std::make_unique<T>();
    build(*slot, size);
    return *slot;
}

} // namespace bench_support

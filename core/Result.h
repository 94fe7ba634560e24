// What an operation that touches a file gives back: its value, or why it failed, told twice: a
// message for the user and a detail for the log. The shape of std::expected, which this compiler
// does not have yet.
#pragma once

#include <QString>

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

namespace core {

// Why an operation failed.
struct Failure {
    QString message; // for the user: what did not happen and what to mend
    QString detail;  // for the log: the file, the call and the system's error
};

// The value, or the failure.
template<typename T = void>
class Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }
    const T& value() const
    {
        assert(has_value());
        return std::get<0>(m_state);
    }
    T& value()
    {
        assert(has_value());
        return std::get<0>(m_state);
    }
    const Failure& error() const
    {
        assert(!has_value());
        return std::get<1>(m_state);
    }

private:
    std::variant<T, Failure> m_state;
};

// Done, or the failure.
template<>
class Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool has_value() const { return !m_failure; }
    explicit operator bool() const { return has_value(); }
    const Failure& error() const
    {
        assert(m_failure);
        return *m_failure;
    }

private:
    std::optional<Failure> m_failure;
};

} // namespace core

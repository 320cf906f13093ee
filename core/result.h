// A fallible call's outcome: the value, or one short message for the caller
// to report once at the edge. No exceptions cross module boundaries.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace core {

struct Error {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Valid only when !ok().
    const std::string& error() const { return std::get<1>(m_state).message; }

private:
    std::variant<T, Error> m_state;
};

// For calls that produce nothing but may fail.
struct Ok {};
using Status = Result<Ok>;

inline Status success() { return Ok{}; }

}  // namespace core

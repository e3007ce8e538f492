#pragma once

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

namespace aurvane {

// What an operation that can fail gives back: its value, or why it failed. The reason is a Chinese
// sentence for the author (naming the file where there is one), except where a lower layer reports a
// fault that its caller words. Result<> carries no value.
template <typename T = void, typename Error = QString>
class Result
{
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    static Result failure(Error error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success.
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    // Empty on success.
    const Error &error() const
    {
        static const Error none{};
        return ok() ? none : std::get<1>(m_state);
    }
    const QString &message() const
        requires std::is_same_v<Error, QString>
    {
        return error();
    }

private:
    Result(std::in_place_index_t<1> index, Error error)
        : m_state(index, std::move(error))
    {
    }

    std::variant<T, Error> m_state;
};

template <typename Error>
class Result<void, Error>
{
public:
    Result() = default;
    static Result failure(Error error)
    {
        Result result;
        result.m_error = std::move(error);
        result.m_failed = true;
        return result;
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const Error &error() const { return m_error; }
    const QString &message() const
        requires std::is_same_v<Error, QString>
    {
        return error();
    }

private:
    Error m_error{};
    bool m_failed = false;
};

} // namespace aurvane

// The exception type the core raises for expected failures; its text is shown or logged as it is.
#pragma once

#include <QString>

#include <stdexcept>

namespace core {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The text of any exception, for the log.
QString exceptionText(const std::exception& e);

} // namespace core

#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the platform layer. Its description is what the user
// sees in the message box of a handler that traps failures.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}

    const QString& description() const noexcept { return m_description; }

private:
    QString m_description;
};

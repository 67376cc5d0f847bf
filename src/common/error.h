// The one exception type of Tarvik: its message is Chinese text fit to show the user as it stands.
#pragma once

#include <stdexcept>
#include <string>

namespace tarvik {

class TarvikError : public std::runtime_error {
public:
    explicit TarvikError(const std::wstring& message);
    const std::wstring& Message() const { return message_; }

private:
    std::wstring message_;
};

} // namespace tarvik

// Records what the code under test hands to the shell, instead of starting programs or opening addresses,
// for as long as the recorder lives.
#pragma once

#include "common/win/shell.h"

#include <string>
#include <vector>

namespace tarvik::test {

class ShellRecorder {
public:
    ShellRecorder() {
        SetShellHandler([this](const ShellRequest& request) {
            requests.push_back(request);
            return true;
        });
    }
    ~ShellRecorder() { SetShellHandler(nullptr); }
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    // Each request as a command line reads: the target, a blank, the arguments.
    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> lines;
        for (const ShellRequest& request : requests)
            lines.push_back(request.target + L" " + request.arguments);
        return lines;
    }

    std::vector<ShellRequest> requests;
};

} // namespace tarvik::test

#include "common/maker_server.h"

#include <cstdlib>

namespace tarvik {

std::wstring MakerServer() {
    std::wstring server(kDefaultMakerServer);
    if (const char* overridden = std::getenv("TARVIK_SERVER"); overridden != nullptr && *overridden != '\0') {
        const std::string text(overridden);
        server.assign(text.begin(), text.end()); // an address is ASCII
    }
    while (!server.empty() && server.back() == L'/')
        server.pop_back();
    return server;
}

std::wstring MakerUrl(std::wstring_view path) { return MakerServer() + std::wstring(path); }

} // namespace tarvik

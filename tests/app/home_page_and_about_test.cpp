#include "app/about_texts.h"
#include "app/home_page_keys.h"
#include "common/maker_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarvik::app;

namespace {

constexpr std::uint32_t kCharMessage = 0x0102;       // WM_CHAR
constexpr std::uint32_t kSysKeyDownMessage = 0x0104; // WM_SYSKEYDOWN
constexpr std::uint32_t kMouseMoveMessage = 0x0200;  // WM_MOUSEMOVE

TEST(HomePageKeys, WhichKeysReachTheAcceleratorTranslation) {
    const struct {
        std::uint32_t message;
        std::uintptr_t key;
        bool passes;
    } cases[] = {
        {kKeyDownMessage, 'C', true}, // Ctrl+C copies from the page
        {kKeyDownMessage, 'A', true},   {kKeyDownMessage, 'B', true},    {kKeyDownMessage, 'V', true},
        {kKeyDownMessage, 'X', true},   {kKeyDownMessage, 'D', false},   {kKeyUpMessage, 'D', false},
        {kKeyDownMessage, 'U', false},  {kKeyDownMessage, 'W', false},   {kKeyDownMessage, 'Y', false},
        {kKeyDownMessage, 'Z', false},  {kKeyDownMessage, '0', false},   {kKeyDownMessage, '9', false},
        {kKeyDownMessage, 0x08, false},                                 // Backspace
        {kKeyDownMessage, 0x25, false}, {kKeyDownMessage, 0x26, false}, // Left, Up
        {kKeyDownMessage, 0x27, false}, {kKeyUpMessage, 0x28, false},   // Right, Down
        {kKeyDownMessage, 0x24, true},  {kKeyDownMessage, 0x29, true},  // Home and Select, next to the arrows
        {kKeyDownMessage, 0x09, true},  {kKeyDownMessage, 0x0D, true},  // Tab, Enter
        {kKeyDownMessage, 0x2E, true},  {kKeyDownMessage, 0x74, true},  // Delete, F5
        {kCharMessage, 'D', true},      {kSysKeyDownMessage, 'D', true}, {kMouseMoveMessage, 0x25, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassesToAccelerators(c.message, c.key), c.passes)
            << "message " << c.message << " key " << static_cast<unsigned long long>(c.key);
}

TEST(AboutBox, VersionAndLinkTexts) {
#ifdef _WIN32
    _putenv_s("TARVIK_SERVER", "");
#else
    unsetenv("TARVIK_SERVER");
#endif
    EXPECT_EQ(AboutVersionText(), L"版本：2.0.0.5");
    EXPECT_EQ(AboutLinkText(), L"www.tarvik.example");
    EXPECT_EQ(AboutLinkUrl(), L"http://www.tarvik.example/info/softs.htm");
#ifdef _WIN32
    _putenv_s("TARVIK_SERVER", "http://127.0.0.1:8405/");
#else
    setenv("TARVIK_SERVER", "http://127.0.0.1:8405/", 1);
#endif
    EXPECT_EQ(AboutLinkText(), L"127.0.0.1:8405");
    EXPECT_EQ(AboutLinkUrl(), L"http://127.0.0.1:8405/info/softs.htm");
#ifdef _WIN32
    _putenv_s("TARVIK_SERVER", "");
#else
    unsetenv("TARVIK_SERVER");
#endif
}

} // namespace

// The application object: module handle, the hidden owner window that keeps our windows off the taskbar,
// the list of the application's forms in creation order, and the message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvik::ui {

class Application {
public:
    static Application& Instance();

    HINSTANCE Module() const { return module_; }
    // Hidden top-level window titled with the application title; owning the main window keeps the
    // main window without a taskbar button of its own.
    HWND OwnerWindow();
    void SetTitle(const std::wstring& title);

    // The application's forms (the main window and every tool window), in creation order.
    void AddForm(HWND form);
    void RemoveForm(HWND form);
    std::vector<HWND> Forms() const;
    HWND FindFormByClass(const std::wstring& className) const;

    // Sees every message the loop takes from the queue before anything else does; true when it handled the
    // message, which then goes no further. One hook at a time; an empty one removes it.
    using MessageHook = std::function<bool(MSG& message)>;
    void SetMessageHook(MessageHook hook) { hook_ = std::move(hook); }

    // Runs the message loop until Terminate; returns the exit code.
    int Run();
    void Terminate(int exitCode = 0) { PostQuitMessage(exitCode); }

    // Processes every message waiting now (tests; long work runs on a worker, never in a loop that pumps).
    static void ProcessMessages();
    static void TranslateAndDispatch(MSG& message);

private:
    Application();
    HINSTANCE module_;
    HWND owner_ = nullptr;
    std::wstring title_ = L"Tarvik";
    std::vector<HWND> forms_;
    MessageHook hook_;
};

} // namespace tarvik::ui

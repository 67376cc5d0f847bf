// Entry point of tarvik.exe: the application object, the main window and the message loop.
#include "app/TfrmMain.h"
#include "tools/personal/scheduled_shutdown.h"
#include "ui/application.h"

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);

    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    LocalFree(argv);

    auto& application = tarvik::ui::Application::Instance();
    application.SetTitle(L"Tarvik");
    // The only place the real shutdown is wired: everything else (tests) leaves the action empty.
    auto environment = tarvik::app::MainEnvironment::System();
    environment.scheduledShutdown = &tarvik::personal::ScheduledShutdown;
    tarvik::app::TfrmMain frmMain(args, std::move(environment));
    return application.Run();
}

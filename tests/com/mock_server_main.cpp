// torvane-mock-bricscad: the mock BricsCAD as a process of its own. Opens the drawings given,
// registers itself as the running application and answers automation calls until its standard
// input closes (or a quarter of an hour passes).
//   torvane-mock-bricscad [--program-id ID] [--ids64] [--no-interface] FILE...
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "com/com_application.h"
#include "com/support/mock_bricscad.h"

namespace {

DWORD mainThread = 0;

DWORD WINAPI waitForInputEnd(void*)
{
    char buffer[256];
    DWORD read = 0;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    }
    PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace torvane;
    std::wstring programId = com::BricscadProgramId;
    testing::MockServerState state;
    engine::EmbeddedApplication app;
    try {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--ids64") == 0)
                state.idsAs64Bit = true;
            else if (std::strcmp(argv[i], "--no-interface") == 0)
                state.offerApplicationInterface = false;
            else if (std::strcmp(argv[i], "--program-id") == 0 && i + 1 < argc)
                programId = com::wideFromUtf8(argv[++i]);
            else
                app.open(std::filesystem::u8path(argv[i]));
        }
        com::ComApartment apartment;
        mainThread = GetCurrentThreadId();
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists from here on

        const std::filesystem::path here = std::filesystem::absolute(argv[0]).parent_path();
        testing::registerApplicationTypeLibrary(here.wstring());
        IDispatch* application = testing::makeMockApplication(app, state);
        {
            testing::RunningMockServer server(application, programId);
            CloseHandle(CreateThread(nullptr, 0, waitForInputEnd, nullptr, 0, nullptr));
            SetTimer(nullptr, 0, 15 * 60 * 1000, nullptr);
            std::cout << "ready" << std::endl;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (message.message == WM_TIMER)
                    break;
                DispatchMessageW(&message);
            }
        }
        CoDisconnectObject(application, 0);
        application->Release();
        std::cerr << "calls served:";
        for (const auto& [member, count] : state.calls)
            std::cerr << ' ' << member << '=' << count;
        std::cerr << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "torvane-mock-bricscad: " << e.what() << std::endl;
        return 1;
    }
}

// torvane-mock-bricscad: the mock BricsCAD as a process of its own. Opens the drawings given,
// registers itself as the running application and answers automation calls until its standard
// input closes (or a quarter of an hour passes).
//   torvane-mock-bricscad [--program-id ID] [--ids64] [--id-offset N] [--no-interface] [--no-export]
//                         [--pick-window X1,Y1,X2,Y2]
//                         [--pick-point X,Y] [--busy MEMBER:AFTER:MS] [--hang MEMBER:AFTER:MS]
//                         [--save] FILE...
// The user at the mock picks, when asked, the entities lying wholly inside the window of the
// active (last) drawing and then the point; with --save the drawings that were changed are saved
// in place when the mock ends. With --busy the mock rejects every call, as BricsCAD does while a
// command runs in it, for MS milliseconds (-1: until it ends) once MEMBER has been called AFTER
// times. With --hang the call of MEMBER after AFTER calls is answered MS milliseconds late, the
// mock taking no other call meanwhile, as a hung BricsCAD. At the end it names on standard error the calls it served
// and rejected and the selection sets left in each drawing.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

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

// "x,y,..." as numbers.
std::vector<double> numbersOf(const char* text)
{
    std::vector<double> out;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        out.push_back(std::strtod(p, &end));
        if (end == p)
            throw std::runtime_error(std::string("not a number list: ") + text);
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

// "MEMBER:AFTER:MS" into its three parts.
void memberAfterFor(const std::string& argument, std::string& member, int& after, int& milliseconds)
{
    const std::size_t a = argument.find(':');
    const std::size_t b = a == std::string::npos ? a : argument.find(':', a + 1);
    if (b == std::string::npos)
        throw std::runtime_error("MEMBER:AFTER:MS expected, not " + argument);
    member = argument.substr(0, a);
    after = std::stoi(argument.substr(a + 1, b - a - 1));
    milliseconds = std::stoi(argument.substr(b + 1));
}

// The entities wholly inside the window of the document, in drawing order.
std::vector<torvane::cad::ObjectId> entitiesInside(torvane::cad::Document& document, const std::vector<double>& w)
{
    using namespace torvane;
    if (w.size() != 4)
        throw std::runtime_error("--pick-window takes X1,Y1,X2,Y2");
    auto set = document.selectionSets()->add("SSMOCKPICK");
    set->select(cad::SelectMode::Window, cad::Point{w[0], w[1], 0}, cad::Point{w[2], w[3], 0}, cad::Filter{});
    std::vector<cad::ObjectId> ids;
    for (int i = 0; i < set->count(); ++i)
        ids.push_back(set->item(i)->objectId());
    set->erase();
    return ids;
}

// COM interfaces end their objects' lives through Release, never through a base destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// While the mock is busy, calls from other processes are turned away before they reach an object,
// as a busy BricsCAD's message filter does; the caller's runtime then asks its own filter whether
// to try again.
class BusyServerFilter final : public IMessageFilter {
public:
    explicit BusyServerFilter(torvane::testing::MockServerState& state) : state_(state) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter) ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // Lives as long as the process.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override
    {
        if (!state_.busyNow())
            return SERVERCALL_ISHANDLED;
        ++state_.turnedAway;
        return SERVERCALL_RETRYLATER;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    torvane::testing::MockServerState& state_;
};

#pragma GCC diagnostic pop

} // namespace

int main(int argc, char** argv)
{
    using namespace torvane;
    std::wstring programId = com::BricscadProgramId;
    testing::MockServerState state;
    engine::ScriptedPort port;
    engine::EmbeddedApplication app(&port);
    try {
        const char* pickWindow = nullptr;
        bool save = false;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--ids64") == 0)
                state.idsAs64Bit = true;
            else if (std::strcmp(argv[i], "--id-offset") == 0 && i + 1 < argc)
                state.idOffset = std::strtoll(argv[++i], nullptr, 0);
            else if (std::strcmp(argv[i], "--pick-window") == 0 && i + 1 < argc)
                pickWindow = argv[++i];
            else if (std::strcmp(argv[i], "--pick-point") == 0 && i + 1 < argc) {
                const std::vector<double> p = numbersOf(argv[++i]);
                port.pointPicks.push_back(cad::Point{p.at(0), p.at(1), 0});
            } else if (std::strcmp(argv[i], "--save") == 0)
                save = true;
            else if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc)
                memberAfterFor(argv[++i], state.busyMember, state.busyAfter, state.busyFor);
            else if (std::strcmp(argv[i], "--hang") == 0 && i + 1 < argc)
                memberAfterFor(argv[++i], state.hangMember, state.hangAfter, state.hangFor);
            else if (std::strcmp(argv[i], "--no-export") == 0)
                state.offerExport = false;
            else if (std::strcmp(argv[i], "--no-interface") == 0)
                state.offerApplicationInterface = false;
            else if (std::strcmp(argv[i], "--program-id") == 0 && i + 1 < argc)
                programId = com::wideFromUtf8(argv[++i]);
            else
                app.open(std::filesystem::u8path(argv[i]));
        }
        if (pickWindow)
            port.entityPicks.push_back(entitiesInside(*app.activeDocument(), numbersOf(pickWindow)));
        com::ComApartment apartment;
        BusyServerFilter busyFilter(state);
        CoRegisterMessageFilter(&busyFilter, nullptr);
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
        CoRegisterMessageFilter(nullptr, nullptr);
        application->Release();
        for (int d = 0; save && d < app.documentCount(); ++d)
            app.saveIfModified(d);
        std::cerr << "calls served:";
        for (const auto& [member, count] : state.calls)
            std::cerr << ' ' << member << '=' << count;
        std::cerr << "\ncalls rejected: " << state.rejected << " by the objects, " << state.turnedAway
                  << " by the message filter\n";
        for (int d = 0; d < app.documentCount(); ++d) {
            const std::unique_ptr<cad::Document> document = app.documents()->item(d);
            const std::unique_ptr<cad::SelectionSets> sets = document->selectionSets();
            std::cerr << "selection sets left in " << document->name() << ':';
            for (int k = 0; k < sets->count(); ++k)
                std::cerr << ' ' << sets->item(k)->name();
            std::cerr << '\n';
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "torvane-mock-bricscad: " << e.what() << std::endl;
        return 1;
    }
}

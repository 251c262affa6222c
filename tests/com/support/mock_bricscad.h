// The mock BricsCAD: the automation object model over an embedded engine application, and its
// registration as the running application.
#pragma once

#include <windows.h>

#include <string>

#include "com/support/mock_dispatch.h"
#include "engine/engine.h"

namespace torvane::testing {

// The application object (one reference, the caller's). app and state must outlive it.
IDispatch* makeMockApplication(engine::EmbeddedApplication& app, MockServerState& state);

// The class id the mock registers its program identifier with.
extern const CLSID MockApplicationClassId;

// Registers the program identifier (in HKCR) and the application as its running object;
// revoked when destroyed. The thread must be in a single-threaded apartment and pump messages
// for calls from other processes to arrive.
class RunningMockServer {
public:
    RunningMockServer(IDispatch* application, const std::wstring& programId);
    ~RunningMockServer();
    RunningMockServer(const RunningMockServer&) = delete;
    RunningMockServer& operator=(const RunningMockServer&) = delete;

private:
    DWORD cookie_ = 0;
};

// Writes HKCR\programId\CLSID; throws CadError when the registry refuses.
void registerProgramId(const std::wstring& programId, const CLSID& classId);
// Builds a type library that describes the application interface as a dispatch interface and
// registers it, so that calls from other processes can ask for that interface.
void registerApplicationTypeLibrary(const std::wstring& directory);

} // namespace torvane::testing

// The CAD interface over a running BricsCAD: the application reached through its automation
// server, and the connector that finds it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "cad/cad.h"
#include "cad/connection.h"
#include "com/automation.h"
#include "com/call_watch.h"

namespace torvane::com {

// The program identifier BricsCAD registers its application under, and the interface the
// connection asks of it.
inline constexpr const wchar_t* BricscadProgramId = L"BricscadApp.AcadApplication";
extern const IID ApplicationInterfaceId; // {D48F17B7-773E-4238-A6C6-B2BBEBAA9A1E}

class ComApplication final : public cad::Application {
public:
    // Takes over the application's automation object; reads its main window once.
    explicit ComApplication(Dispatch application);

    std::unique_ptr<cad::Document> activeDocument() override;
    std::unique_ptr<cad::Documents> documents() override;
    std::intptr_t mainWindowHandle() const override;
    void zoomCenter(double x, double y, double magnification) override;

    // Automation calls made so far, by member name; member ids asked of the server.
    const std::map<std::string, std::uint64_t>& calls() const noexcept { return application_.session().calls(); }
    std::uint64_t nameLookups() const noexcept { return application_.session().nameLookups; }
    void resetCalls() { application_.session().resetCalls(); }

private:
    Dispatch application_;
};

// COM initialised on this thread (single-threaded apartment) for the object's lifetime.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_ = false;
};

// Finds the running application by its program identifier: the class id, the running-object
// table, the application interface. A missing interface is Unsupported; every other failure
// NotFound. The application stays connected while the connector lives, and its calls are
// watched within the limits given.
class ComConnector final : public CadConnector {
public:
    explicit ComConnector(std::wstring programId = BricscadProgramId, CallLimits limits = {});
    ~ComConnector() override;

    cad::Application* connect(ConnectionFailure& failure) override;
    ComApplication* application() noexcept { return application_.get(); }

private:
    ComApartment apartment_;
    CallWatch callWatch_;
    std::wstring programId_;
    std::unique_ptr<ComApplication> application_;
};

} // namespace torvane::com

// How a command reaches the CAD: the connection prelude every drawing command starts with.
#pragma once

#include <optional>
#include <string>

#include "cad/cad.h"
#include "shell/host.h"

namespace torvane {

// Why no application could be had.
enum class ConnectionFailure {
    NotFound,     // no running CAD, not registered, or the call refused
    Unsupported,  // a CAD answered but without the expected interface
};

class CadConnector {
public:
    virtual ~CadConnector() = default;
    // The running application, or the reason there is none.
    virtual cad::Application* connect(ConnectionFailure& failure) = 0;
};

// Always finds the given in-process application (the embedded engine).
class FixedConnector : public CadConnector {
public:
    explicit FixedConnector(cad::Application& app) : app_(app) {}
    cad::Application* connect(ConnectionFailure&) override { return &app_; }

private:
    cad::Application& app_;
};

inline constexpr const char* NoCadMessage = "有効な BricsCAD が見つかりません．";
inline constexpr const char* UnsupportedCadMessage = "サポートされていない";

// Connects and, when a confirmation text is given, asks it. Returns null (after the failure
// message, or after any answer but Yes) when the command must end.
cad::Application* runConnectionPrelude(CadConnector& connector, Host& host,
                                       const std::optional<std::string>& confirmation);

}  // namespace torvane

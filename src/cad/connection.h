// How a command reaches the CAD: the connector the connection prelude asks for the application.
#pragma once

#include "cad/cad.h"

namespace torvane {

// Why no application could be had.
enum class ConnectionFailure {
    NotFound,    // no running CAD, not registered, or the call refused
    Unsupported, // a CAD answered but without the expected interface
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

} // namespace torvane

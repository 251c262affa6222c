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
    // True when the application connected to is the drawings open in the program itself rather
    // than a CAD program: what the commands' questions name.
    virtual bool ownDrawings(const cad::Application&) const { return false; }
};

// Always finds the given in-process application (the embedded engine).
class FixedConnector : public CadConnector {
public:
    explicit FixedConnector(cad::Application& app) : app_(app) {}
    cad::Application* connect(ConnectionFailure&) override { return &app_; }

private:
    cad::Application& app_;
};

// The drawings open in the desktop program, named so in its questions.
class OwnDrawingsConnector : public FixedConnector {
public:
    using FixedConnector::FixedConnector;
    bool ownDrawings(const cad::Application&) const override { return true; }
};

// The program's own drawings while it has any open, another connector's application (a running
// CAD program) otherwise: the desktop program's choice where it can reach a CAD program.
class OwnDrawingsFirstConnector : public CadConnector {
public:
    OwnDrawingsFirstConnector(cad::Application& own, CadConnector& other) : own_(own), other_(other) {}
    cad::Application* connect(ConnectionFailure& failure) override
    {
        if (own_.documents()->count() > 0)
            return &own_;
        return other_.connect(failure);
    }
    bool ownDrawings(const cad::Application& app) const override { return &app == &own_; }

private:
    cad::Application& own_;
    CadConnector& other_;
};

} // namespace torvane

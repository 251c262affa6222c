/*
 * Connects a command to the CAD through the connector and turns a thrown Error into NotFound. It
 * shows the host's message for why nothing connected, then asks the optional yes/no confirmation,
 * returning nullptr whenever the command must stop.
 */
#include "cad/connection.h"

namespace torvane {

cad::Application* runConnectionPrelude(CadConnector& connector, Host& host,
                                       const std::optional<std::string>& confirmation)
{
    ConnectionFailure failure = ConnectionFailure::NotFound;
    cad::Application* app = nullptr;
    try {
        app = connector.connect(failure);
    } catch (const Error&) {
        failure = ConnectionFailure::NotFound;
        app = nullptr;
    }
    if (!app) {
        host.showMessage(failure == ConnectionFailure::Unsupported ? UnsupportedCadMessage : NoCadMessage);
        return nullptr;
    }
    if (confirmation && !host.askYesNo(*confirmation))
        return nullptr;
    return app;
}

}  // namespace torvane

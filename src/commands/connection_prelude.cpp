/*
 * Connects to the CAD, showing the failure text when that fails, then asks the optional
 * confirmation in the wording that fits what was reached; end is set only on the two paths that
 * return null.
 */
#include "commands/connection_prelude.h"

namespace torvane {

cad::Application* runConnectionPrelude(CadConnector& connector, Host& host,
                                       const std::optional<Confirmation>& confirmation, CommandEnd& end)
{
    ConnectionFailure failure = ConnectionFailure::NotFound;
    cad::Application* app = nullptr;
    try {
        app = connector.connect(failure);
    } catch (const Error&) {
        // A connector that throws is reported like one that found nothing, with NoCadMessage.
        failure = ConnectionFailure::NotFound;
        app = nullptr;
    }
    if (!app) {
        host.showText(
            UserText::marked(failure == ConnectionFailure::Unsupported ? UnsupportedCadMessage : NoCadMessage));
        end = CommandEnd::NotConnected;
        return nullptr;
    }
    if (confirmation &&
        !host.askYesNoText(connector.ownDrawings(*app) ? confirmation->toOwnDrawings : confirmation->toCad)) {
        end = CommandEnd::Cancelled;
        return nullptr;
    }
    return app;
}

} // namespace torvane

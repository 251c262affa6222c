// The connection prelude every drawing command starts with: reach the CAD application, then ask
// the command's confirmation when it has one.
#pragma once

#include <optional>
#include <string>

#include "cad/connection.h"
#include "commands/command_outcome.h"
#include "shell/host.h"

namespace torvane {

inline constexpr const char* NoCadMessage = USER_TEXT("torvane", "有効な BricsCAD が見つかりません．").source;
inline constexpr const char* UnsupportedCadMessage = USER_TEXT("torvane", "サポートされていない").source;

// A command's confirmation: as asked of a CAD program ("BricsCAD から…"), and as asked of the
// drawings open in the program itself.
struct Confirmation {
    UserText toCad;
    UserText toOwnDrawings;
};

// Connects and, when a confirmation is given, asks it, worded for what the connector reached.
// Returns null when the command must end: after the failure message (end = NotConnected) or
// after any answer but Yes (end = Cancelled).
cad::Application* runConnectionPrelude(CadConnector& connector, Host& host,
                                       const std::optional<Confirmation>& confirmation, CommandEnd& end);

} // namespace torvane

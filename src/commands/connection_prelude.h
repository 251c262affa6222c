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

// Connects and, when a confirmation text is given, asks it. Returns null when the command must
// end: after the failure message (end = NotConnected) or after any answer but Yes
// (end = Cancelled).
cad::Application* runConnectionPrelude(CadConnector& connector, Host& host, const std::optional<UserText>& confirmation,
                                       CommandEnd& end);

} // namespace torvane

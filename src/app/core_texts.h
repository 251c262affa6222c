// The core's texts in the user's language. The core is free of Qt and writes its texts as patterns
// (English, or the program's fixed Japanese captions) under the translation context "torvane";
// the desktop program looks each one up before it shows it.
#pragma once

#include <QString>
#include <string>

#include "shell/user_text.h"

namespace torvane::app {

// A fixed text of the core (a list's column header, a stage of a command) in the user's language;
// a text with no translation is shown as it is.
QString coreText(const std::string& text);

// A text of the core (a message, a finding, a warning) in the user's language: its pattern and
// those of its parts translated, then filled.
QString shownText(const UserText& text);

} // namespace torvane::app

// What a load had to assume about a drawing, as findings a caller may ask for: the drawing
// still loads, but something in it was not as written (an unknown code page, a text that did not
// decode, a value out of range that was clamped, a block reference without a definition, ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/user_text.h"

namespace torvane::dxf {

struct LoadFinding {
    std::string file;      // as the drawing was named when read
    std::int64_t line = 0; // 1-based line of the object or variable concerned; 0 when none
    std::string message;   // text.text(): the finding untranslated
    UserText text = {};    // the finding, translatable

    // Findings that say the same are equal, however their texts were put together.
    friend bool operator==(const LoadFinding& a, const LoadFinding& b)
    {
        return a.file == b.file && a.line == b.line && a.message == b.message;
    }
};

using LoadFindings = std::vector<LoadFinding>;

// "file:line: message" (without ":line" when the line is 0), translatable.
UserText describeText(const LoadFinding& finding);
// describeText(finding).text().
std::string describe(const LoadFinding& finding);

} // namespace torvane::dxf

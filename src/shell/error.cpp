#include "shell/error.h"

namespace torvane {
namespace {

std::string describe(const std::string& file, std::int64_t line, std::int32_t groupCode, const std::string& what)
{
    std::string text = file;
    if (line > 0)
        text.append(":").append(std::to_string(line));
    text.append(": ").append(what);
    if (groupCode >= 0)
        text.append(" (group code ").append(std::to_string(groupCode)).append(")");
    return text;
}

} // namespace

DxfError::DxfError(std::string file, std::int64_t line, std::int32_t groupCode, const std::string& what)
    : Error(describe(file, line, groupCode, what)), file_(std::move(file)), line_(line), groupCode_(groupCode)
{
}

} // namespace torvane

/*
 * Builds the messages of the error classes, each keeping its UserText behind a shared pointer;
 * DxfError runs its fault through describe to put the file, line and group code in front.
 */
#include "shell/error.h"

namespace torvane {
namespace {

UserText describe(const std::string& file, std::int64_t line, std::int32_t groupCode, UserText what)
{
    if (line > 0 && groupCode >= 0)
        return UserText(USER_TEXT("torvane", "%1:%2: %3 (group code %4)"), file, line, std::move(what), groupCode);
    if (line > 0)
        return UserText(USER_TEXT("torvane", "%1:%2: %3"), file, line, std::move(what));
    if (groupCode >= 0)
        return UserText(USER_TEXT("torvane", "%1: %2 (group code %3)"), file, std::move(what), groupCode);
    return UserText(USER_TEXT("torvane", "%1: %2"), file, std::move(what));
}

} // namespace

Error::Error(const std::string& message)
    : std::runtime_error(message), text_(std::make_shared<const UserText>(UserText::verbatim(message)))
{
}

Error::Error(UserText text) : std::runtime_error(text.text()), text_(std::make_shared<const UserText>(std::move(text)))
{
}

// `what` is copied into describe and only then moved into message_, so message() still holds the
// fault alone.
DxfError::DxfError(std::string file, std::int64_t line, std::int32_t groupCode, UserText what)
    : Error(describe(file, line, groupCode, what)), file_(std::move(file)), line_(line), groupCode_(groupCode),
      message_(std::make_shared<const UserText>(std::move(what)))
{
}

} // namespace torvane

// The one family of errors that the core raises. A command catches only what its behaviour
// names; a front end reports the rest and stays usable: with userText() in the user's language,
// or with what(), the same text untranslated.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "shell/user_text.h"

namespace torvane {

class Error : public std::runtime_error {
public:
    // A message that is not translated (a programming error, or a text of the system).
    explicit Error(const std::string& message);
    explicit Error(UserText text);

    // The message to show, translatable; what() is its untranslated text.
    const UserText& userText() const noexcept { return *text_; }

private:
    std::shared_ptr<const UserText> text_; // shared: copying an exception does not throw
};

// A call into the CAD (embedded engine or automation) that failed.
class CadError : public Error {
public:
    using Error::Error;
};

// A drawing file that cannot be read. Carries the file, the 1-based line of the group code
// where the fault was found (0 when unknown) and that group code (-1 when unknown).
class DxfError : public Error {
public:
    DxfError(std::string file, std::int64_t line, std::int32_t groupCode, UserText what);

    const std::string& file() const noexcept { return file_; }
    std::int64_t line() const noexcept { return line_; }
    std::int32_t groupCode() const noexcept { return groupCode_; }
    // The fault alone, without the file, line and group code that userText() names with it.
    const UserText& message() const noexcept { return *message_; }

private:
    std::string file_;
    std::int64_t line_;
    std::int32_t groupCode_;
    std::shared_ptr<const UserText> message_;
};

class SettingsError : public Error {
public:
    using Error::Error;
};

// Reading or writing a file failed; the message names the file.
class IoError : public Error {
public:
    using Error::Error;
};

} // namespace torvane

// The one family of errors that the core raises. A command catches only what its behaviour
// names; a front end reports the rest with what() and stays usable.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace torvane {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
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
    DxfError(std::string file, std::int64_t line, std::int32_t groupCode, const std::string& what);

    const std::string& file() const noexcept { return file_; }
    std::int64_t line() const noexcept { return line_; }
    std::int32_t groupCode() const noexcept { return groupCode_; }

private:
    std::string file_;
    std::int64_t line_;
    std::int32_t groupCode_;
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

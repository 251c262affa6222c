/*
 * Finds the running executable's path, and the settings file to use when --settings is not given.
 */
#include <filesystem>
#include <system_error>

#include "cli/cli.h"
#include "settings/settings.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace torvane::cli {

std::filesystem::path executablePath(const char* argv0)
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A return equal to the buffer size means the path was cut off, so the buffer doubles and
        // the call repeats; zero means failure and falls through to argv0.
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            break;
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self;
#endif
    // Last resort: argv0 made absolute, or argv0 as given when even that fails.
    std::error_code ec2;
    std::filesystem::path p = std::filesystem::absolute(argv0, ec2);
    return ec2 ? std::filesystem::path(argv0) : p;
}

std::filesystem::path Context::settingsPath() const
{
    if (!settingsFile.empty())
        return settingsFile;
    return defaultSettingsPath(executable);
}

} // namespace torvane::cli

/*
 * Chooses where the settings file lives. On Windows it is the executable's own path with its
 * extension replaced by ".ini". Elsewhere it is the first of these: torvane.ini beside the
 * executable if it exists, then under an absolute XDG_CONFIG_HOME, then under HOME/.config, and
 * otherwise beside the executable again. settingsPathFor takes the environment lookup as a
 * parameter, and defaultSettingsPath passes it the process's real environment.
 */
#include <cstdlib>
#include <system_error>

#include "settings/settings.h"

namespace torvane {

namespace fs = std::filesystem;

fs::path settingsPathFor(const fs::path& executable, const EnvironmentLookup& environment, bool windows)
{
    if (windows) {
        fs::path file = executable;
        return file.replace_extension(".ini");
    }
    const fs::path beside = executable.parent_path() / "torvane.ini";
    std::error_code ignored;
    // The error_code overload makes a folder that cannot be inspected count as "not there" instead
    // of throwing.
    if (fs::exists(beside, ignored))
        return beside;
    const fs::path configHome(environment("XDG_CONFIG_HOME"));
    // An unset or relative XDG_CONFIG_HOME yields an empty or relative path, so it is skipped.
    if (configHome.is_absolute())
        return configHome / "torvane" / "torvane.ini";
    const std::string home = environment("HOME");
    if (!home.empty())
        return fs::path(home) / ".config" / "torvane" / "torvane.ini";
    return beside;
}

fs::path defaultSettingsPath(const fs::path& executable)
{
#ifdef _WIN32
    return settingsPathFor(
        executable, [](const char*) { return std::string(); }, true);
#else
    const auto environment = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    return settingsPathFor(executable, environment, false);
#endif
}

} // namespace torvane

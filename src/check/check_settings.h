// The drawing check's own settings: the distances it looks within, kept in the settings file
// beside the lists' settings, under a section of their own.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace torvane {

struct CheckSettings {
    // A wiring-line end this near another wiring line or a junction mark that the net trace
    // does not join to it is a near miss (drawing units).
    double NEARDIST = 1.0;

    friend bool operator==(const CheckSettings&, const CheckSettings&) = default;
};

inline constexpr std::string_view checkSettingsSection = "Check";

struct CheckSettingField {
    std::string_view key;
    double CheckSettings::*member;
    double minimum; // the smallest value that makes sense
    double maximum;
    std::string_view meaning;
};

// The near-miss distance starts at the trace's own join tolerance: nearer ends are the trace's to
// judge, and the check reports them by what it did.
inline constexpr std::array<CheckSettingField, 1> checkSettingFields{{
    {"NEARDIST", &CheckSettings::NEARDIST, 0.1, 100.0, "near-miss distance of a wiring-line end"},
}};

// The [Check] keys of the settings file: a missing file, section or key, or a value that is not
// a number, gives the default. Throws SettingsError naming the file when it cannot be read or
// is not a settings file (as loadSettings judges it), and naming the key when a value lies
// outside its range.
CheckSettings loadCheckSettings(const std::filesystem::path& file, SettingsFileRule rule,
                                char decimalSeparator = localeDecimalSeparator());

// Throws SettingsError naming the first key whose value lies outside its range, and the file.
void checkCheckSettings(const CheckSettings& settings, const std::filesystem::path& file);

// The keys with their values as the file holds them, in table order, for saveSettings.
std::vector<SettingsEntry> checkSettingsEntries(const CheckSettings& settings,
                                                char decimalSeparator = localeDecimalSeparator());

} // namespace torvane

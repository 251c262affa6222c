// The 23 settings: names of layers, blocks and attribute tags to look for, the wiring colour,
// and the sizes of the terminal arrangement diagram. Kept in an INI file, section "Settei".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/decimal_text.h"
#include "settings/ini_text.h"
#include "shell/user_text.h"

namespace torvane {

struct Settings {
    std::string WILAY = "WIRE";
    std::string WICO = "256";
    std::string KPLAY = "WIRE";
    std::string KPNAME = "CMARK";
    std::string SBALY = "*SENBAN*";
    std::string SBNAME = "*SENBAN*";
    std::string SBATT = "SENBAN";
    std::string TBLAY = "*WIRE*";
    std::string TBNAME = "INCIR*,OUTCIR*";
    std::string TBATT = "NAME";
    std::string TBATT1 = "NAME1";
    std::string SHLAY = "TITLE";
    std::string SHNAME = "TITLE";
    std::string SHATT = "ZSHEET";
    double TBBOXH = 5.0;
    double TBBOXW = 15.0;
    double TBTXTH = 2.5;
    double TBTXTW = 0.8;
    std::string RYLAY = "WIRE";
    std::string RYCOIL = "COIL*,CR2*,THR2*";
    std::string RYACON = "ACON*,THRA*,TMRA*";
    std::string RYBCON = "BCON*,THRB*,TMRB*";
    std::string RYSPEC = "SPEC";

    friend bool operator==(const Settings&, const Settings&) = default;
};

// One setting as the file and the dialog know it: its INI key, the member that holds it (a text
// or a number) and the dialog's edit box.
struct SettingField {
    using TextMember = std::string Settings::*;
    using NumberMember = double Settings::*;

    std::string_view key;
    std::variant<TextMember, NumberMember> member;
    std::string_view dialogField;

    bool isNumber() const noexcept { return std::holds_alternative<NumberMember>(member); }
};

// The settings in the order in which they are read, written, shown in and copied from the dialog.
inline constexpr std::array<SettingField, 23> settingFields{{
    {"WILAY", &Settings::WILAY, "Edit1"},    {"WICO", &Settings::WICO, "Edit2"},
    {"KPLAY", &Settings::KPLAY, "Edit3"},    {"KPNAME", &Settings::KPNAME, "Edit4"},
    {"SBALY", &Settings::SBALY, "Edit5"},    {"SBNAME", &Settings::SBNAME, "Edit6"},
    {"SBATT", &Settings::SBATT, "Edit7"},    {"TBLAY", &Settings::TBLAY, "Edit8"},
    {"TBNAME", &Settings::TBNAME, "Edit9"},  {"TBATT", &Settings::TBATT, "Edit10"},
    {"TBATT1", &Settings::TBATT1, "Edit11"}, {"SHLAY", &Settings::SHLAY, "Edit12"},
    {"SHNAME", &Settings::SHNAME, "Edit13"}, {"SHATT", &Settings::SHATT, "Edit14"},
    {"TBBOXH", &Settings::TBBOXH, "Edit15"}, {"TBBOXW", &Settings::TBBOXW, "Edit16"},
    {"TBTXTH", &Settings::TBTXTH, "Edit17"}, {"TBTXTW", &Settings::TBTXTW, "Edit18"},
    {"RYLAY", &Settings::RYLAY, "Edit19"},   {"RYCOIL", &Settings::RYCOIL, "Edit20"},
    {"RYACON", &Settings::RYACON, "Edit23"}, {"RYBCON", &Settings::RYBCON, "Edit24"},
    {"RYSPEC", &Settings::RYSPEC, "Edit25"},
}};

inline constexpr std::string_view settingsSection = "Settei";

// Whether a settings file has to be there.
enum class SettingsFileRule {
    MayBeAbsent, // the usual place: a missing file gives the defaults
    MustExist,   // a file the user named: a missing one is a SettingsError naming it
};

// The largest settings file read; a larger one is refused (a real one holds a few hundred bytes).
inline constexpr std::uintmax_t maxSettingsFileBytes = 1024 * 1024;

// The settings file's text, when it is a settings file: nullopt when it is missing under
// MayBeAbsent. Throws SettingsError as loadSettings does. For the keys of other sections.
std::optional<IniText> readSettingsFile(const std::filesystem::path& file, SettingsFileRule rule);

// A number key whose text in the settings file does not read as a number: the setting keeps
// its default, and the file's text stays as it is until the setting is changed.
struct UnreadableSetting {
    std::string_view key;
    std::string text;

    friend bool operator==(const UnreadableSetting&, const UnreadableSetting&) = default;
};

struct LoadedSettings {
    Settings settings;
    std::vector<UnreadableSetting> unreadable; // in table order
};

// Reads the settings file as loadSettings does, and names the number keys whose text did not read.
LoadedSettings readSettings(const std::filesystem::path& file, SettingsFileRule rule,
                            char decimalSeparator = localeDecimalSeparator());

// Reads the settings file. A missing key gives the default; so does a number key whose text is
// empty or not a number. A missing file gives the defaults under MayBeAbsent. Throws
// SettingsError naming the file when it is missing under MustExist, cannot be read, is not a
// regular file, is larger than maxSettingsFileBytes, or is not a settings file: binary data,
// UTF-16 text, or no [Settei] section. A file with nothing in it (blanks and line ends at most)
// is read as one without keys.
Settings loadSettings(const std::filesystem::path& file, SettingsFileRule rule,
                      char decimalSeparator = localeDecimalSeparator());
// loadSettings(file, SettingsFileRule::MayBeAbsent, decimalSeparator).
Settings loadSettings(const std::filesystem::path& file, char decimalSeparator = localeDecimalSeparator());

// A key of another section of the settings file (the drawing check's, say), with its text.
struct SettingsEntry {
    std::string_view section;
    std::string_view key;
    std::string value;
};

// Writes every setting under [Settei], in table order, and then the further entries (each under
// its own section), keeping everything else in an existing file as it was; creates the file
// and its folders when missing. The file is replaced atomically
// (shell/atomic_file.h) and keeps its owner, group and mode. An existing file that is not a
// settings file (as loadSettings judges it) is left alone: SettingsError naming it. Throws
// IoError naming the file when it cannot be written. Returns the write's warnings (temporary
// files an interrupted save left beside it) for the caller to show.
Warnings saveSettings(const Settings& settings, const std::filesystem::path& file,
                      char decimalSeparator = localeDecimalSeparator(),
                      const std::vector<SettingsEntry>& moreEntries = {});

// Writes only the settings that differ between `before` (what the file was read or last written
// with) and `after`, into the file as it is at the time of the write: it is read again just before,
// and every other key, value, section, comment and line stays exactly as it is there, so that a
// change another program made meanwhile survives. A missing file is created with every setting
// (and its folders). Nothing is written when nothing differs. Errors and warnings as saveSettings.
Warnings saveChangedSettings(const Settings& before, const Settings& after, const std::filesystem::path& file,
                             char decimalSeparator = localeDecimalSeparator());

// Creates the folder a settings file (or a file kept beside it) lives in, when it is missing.
// Throws IoError naming the file when it cannot be created.
void createSettingsFolder(const std::filesystem::path& file);

// The largest size of the terminal arrangement diagram accepted, in drawing units: a box or a
// text a metre high or wide is a typing error, not a diagram.
inline constexpr double maxDiagramSize = 1000.0;

// Whether a value can be a size of the terminal arrangement diagram (TBBOXH, TBBOXW, TBTXTH,
// TBTXTW): a finite number above 0 and at most maxDiagramSize.
bool isDiagramSize(double value);

// Checks the sizes of the terminal arrangement diagram (TBBOXH, TBBOXW, TBTXTH, TBTXTW) before
// anything is drawn: each must be a finite number above 0 and at most maxDiagramSize. Throws
// SettingsError naming the first key that is not, its value and `file` (where the settings came
// from; may be empty).
void checkDiagramSizes(const Settings& settings, const std::filesystem::path& file);

// The dialog's field texts in table order: texts as they are, numbers as formatDecimal writes them.
std::vector<std::string> settingsFieldTexts(const Settings& settings, char decimalSeparator = localeDecimalSeparator());

// Copies the dialog's field texts (table order) into the settings, one after the other. A number
// field that is not a number stops the copying with a SettingsError naming its text: the fields
// before it keep their new values, it and all after it their old ones.
void applySettingsFields(Settings& settings, const std::vector<std::string>& fieldTexts,
                         char decimalSeparator = localeDecimalSeparator());

// An environment variable's value, empty when it is not set.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// Where the settings file lives. Windows: beside the executable, its name with ".ini" for the
// extension. Elsewhere: "torvane.ini" beside the executable when that file exists (a portable
// installation), else $XDG_CONFIG_HOME/torvane/torvane.ini, with $HOME/.config standing in for
// an unset, empty or relative $XDG_CONFIG_HOME (and the executable's folder when $HOME is empty).
std::filesystem::path settingsPathFor(const std::filesystem::path& executable, const EnvironmentLookup& environment,
                                      bool windows);

// settingsPathFor with this process's environment and platform.
std::filesystem::path defaultSettingsPath(const std::filesystem::path& executable);

} // namespace torvane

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

// Each member is named by what it holds; its INI key is in settingFields. Layer and block-name
// texts are selection patterns ("*" any run of characters, "," between alternatives).
struct Settings {
    // The wiring lines: their layers and colour number (256: by layer).
    std::string wiringLayers = "WIRE";
    std::string wiringColour = "256";
    // The junction marks: their layers and block names.
    std::string junctionMarkLayers = "WIRE";
    std::string junctionMarkBlocks = "CMARK";
    // The wire-number blocks: their layers, block names and the tag of the wire number.
    std::string wireNumberLayers = "*SENBAN*";
    std::string wireNumberBlocks = "*SENBAN*";
    std::string wireNumberTag = "SENBAN";
    // The terminal blocks: their layers, block names, the tag of the terminal text and the tag
    // of the text appended to it.
    std::string terminalLayers = "*WIRE*";
    std::string terminalBlocks = "INCIR*,OUTCIR*";
    std::string terminalTag = "NAME";
    std::string terminalSuffixTag = "NAME1";
    // The title block: its layers, its block name and the tag of the sheet number.
    std::string titleBlockLayers = "TITLE";
    std::string titleBlockName = "TITLE";
    std::string sheetNumberTag = "ZSHEET";
    // The terminal arrangement diagram: the size of a terminal's box and of its text.
    double diagramBoxHeight = 5.0;
    double diagramBoxWidth = 15.0;
    double diagramTextHeight = 2.5;
    double diagramTextWidth = 0.8;
    // The relay tally: the layers of coils and contacts, the block names of coils, of A (make)
    // and B (break) contacts, and the coil's tag that receives the tally.
    std::string relayLayers = "WIRE";
    std::string coilBlocks = "COIL*,CR2*,THR2*";
    std::string aContactBlocks = "ACON*,THRA*,TMRA*";
    std::string bContactBlocks = "BCON*,THRB*,TMRB*";
    std::string coilTallyTag = "SPEC";

    friend bool operator==(const Settings&, const Settings&) = default;
};

// One setting as the file knows it: its INI key and the member that holds it (a text or a number).
struct SettingField {
    using TextMember = std::string Settings::*;
    using NumberMember = double Settings::*;

    std::string_view key;
    std::variant<TextMember, NumberMember> member;

    bool isNumber() const noexcept { return std::holds_alternative<NumberMember>(member); }
};

// The settings in the order in which they are read, written, shown in and copied from the dialog.
inline constexpr std::array<SettingField, 23> settingFields{{
    {"WILAY", &Settings::wiringLayers},       {"WICO", &Settings::wiringColour},
    {"KPLAY", &Settings::junctionMarkLayers}, {"KPNAME", &Settings::junctionMarkBlocks},
    {"SBALY", &Settings::wireNumberLayers},   {"SBNAME", &Settings::wireNumberBlocks},
    {"SBATT", &Settings::wireNumberTag},      {"TBLAY", &Settings::terminalLayers},
    {"TBNAME", &Settings::terminalBlocks},    {"TBATT", &Settings::terminalTag},
    {"TBATT1", &Settings::terminalSuffixTag}, {"SHLAY", &Settings::titleBlockLayers},
    {"SHNAME", &Settings::titleBlockName},    {"SHATT", &Settings::sheetNumberTag},
    {"TBBOXH", &Settings::diagramBoxHeight},  {"TBBOXW", &Settings::diagramBoxWidth},
    {"TBTXTH", &Settings::diagramTextHeight}, {"TBTXTW", &Settings::diagramTextWidth},
    {"RYLAY", &Settings::relayLayers},        {"RYCOIL", &Settings::coilBlocks},
    {"RYACON", &Settings::aContactBlocks},    {"RYBCON", &Settings::bContactBlocks},
    {"RYSPEC", &Settings::coilTallyTag},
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

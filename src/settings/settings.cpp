#include "settings/settings.h"

#include <system_error>

#include "settings/ini_text.h"
#include "shell/atomic_file.h"
#include "shell/error.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr std::string_view newFileLineEnd = "\r\n";
#else
constexpr std::string_view newFileLineEnd = "\n";
#endif

// Stores a field's text into the settings; false (nothing stored) for a number field whose text
// is not a number.
bool storeField(Settings& settings, const SettingField& field, const std::string& text, char decimalSeparator)
{
    if (const auto* member = std::get_if<SettingField::TextMember>(&field.member)) {
        settings.*(*member) = text;
        return true;
    }
    const std::optional<double> number = parseDecimal(text, decimalSeparator);
    if (!number)
        return false;
    settings.*std::get<SettingField::NumberMember>(field.member) = *number;
    return true;
}

} // namespace

Settings loadSettings(const fs::path& file, char decimalSeparator)
{
    Settings settings;
    std::error_code ignored;
    if (fs::status(file, ignored).type() == fs::file_type::not_found)
        return settings;
    std::string bytes;
    try {
        bytes = readWholeFile(file);
    } catch (const IoError& error) {
        throw SettingsError(error.what());
    }

    const IniText ini(bytes);
    for (const SettingField& field : settingFields) {
        // A number that does not read keeps its default.
        if (const std::optional<std::string> text = ini.value(settingsSection, field.key))
            storeField(settings, field, *text, decimalSeparator);
    }
    return settings;
}

void saveSettings(const Settings& settings, const fs::path& file, char decimalSeparator)
{
    std::error_code error;
    const bool exists = fs::exists(file, error);
    IniText ini(exists ? readWholeFile(file) : std::string(), newFileLineEnd);
    const std::vector<std::string> texts = settingsFieldTexts(settings, decimalSeparator);
    for (std::size_t index = 0; index < settingFields.size(); ++index)
        ini.setValue(settingsSection, settingFields[index].key, texts[index]);

    if (!exists && file.has_parent_path()) {
        fs::create_directories(file.parent_path(), error);
        if (error)
            throw IoError(pathToUtf8(file) + ": cannot create the folder: " + error.message());
    }
    writeFileAtomically(file, ini.bytes());
}

std::vector<std::string> settingsFieldTexts(const Settings& settings, char decimalSeparator)
{
    std::vector<std::string> texts;
    texts.reserve(settingFields.size());
    for (const SettingField& field : settingFields) {
        if (const auto* member = std::get_if<SettingField::TextMember>(&field.member))
            texts.push_back(settings.*(*member));
        else
            texts.push_back(
                formatDecimal(settings.*std::get<SettingField::NumberMember>(field.member), decimalSeparator));
    }
    return texts;
}

void applySettingsFields(Settings& settings, const std::vector<std::string>& fieldTexts, char decimalSeparator)
{
    if (fieldTexts.size() != settingFields.size())
        throw SettingsError("the settings dialog gave " + std::to_string(fieldTexts.size()) + " fields, not " +
                            std::to_string(settingFields.size()));
    for (std::size_t index = 0; index < settingFields.size(); ++index) {
        if (!storeField(settings, settingFields[index], fieldTexts[index], decimalSeparator))
            throw SettingsError("'" + fieldTexts[index] + "' は有効な数値ではありません");
    }
}

} // namespace torvane

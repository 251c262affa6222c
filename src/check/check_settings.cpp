#include "check/check_settings.h"

#include <cmath>
#include <optional>

#include "shell/atomic_file.h"
#include "shell/error.h"

namespace torvane {

CheckSettings loadCheckSettings(const std::filesystem::path& file, SettingsFileRule rule, char decimalSeparator)
{
    CheckSettings settings;
    const std::optional<IniText> ini = readSettingsFile(file, rule);
    if (!ini)
        return settings;
    for (const CheckSettingField& field : checkSettingFields) {
        // An empty value keeps the default; one that is no finite number is refused by name.
        const std::optional<std::string> text = ini->value(checkSettingsSection, field.key);
        if (!text || text->empty())
            continue;
        const std::optional<double> value = parseDecimal(*text, decimalSeparator);
        if (!value || !std::isfinite(*value))
            throw SettingsError(pathToUtf8(file) + ": [" + std::string(checkSettingsSection) + "] " +
                                std::string(field.key) + " = \"" + *text + "\": the " + std::string(field.meaning) +
                                " must be a number of at least " + formatDecimal(field.minimum, '.') + " and at most " +
                                formatDecimal(field.maximum, '.'));
        settings.*field.member = *value;
    }
    checkCheckSettings(settings, file);
    return settings;
}

void checkCheckSettings(const CheckSettings& settings, const std::filesystem::path& file)
{
    for (const CheckSettingField& field : checkSettingFields) {
        const double value = settings.*field.member;
        if (std::isfinite(value) && value >= field.minimum && value <= field.maximum)
            continue;
        std::string message = file.empty() ? std::string() : pathToUtf8(file) + ": ";
        message += "[" + std::string(checkSettingsSection) + "] " + std::string(field.key) + " = " +
                   formatDecimal(value, '.') + ": the " + std::string(field.meaning) + " must be at least " +
                   formatDecimal(field.minimum, '.') + " and at most " + formatDecimal(field.maximum, '.');
        throw SettingsError(message);
    }
}

std::vector<SettingsEntry> checkSettingsEntries(const CheckSettings& settings, char decimalSeparator)
{
    std::vector<SettingsEntry> entries;
    for (const CheckSettingField& field : checkSettingFields)
        entries.push_back({checkSettingsSection, field.key, formatDecimal(settings.*field.member, decimalSeparator)});
    return entries;
}

} // namespace torvane

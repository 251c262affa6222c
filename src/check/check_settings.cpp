/*
 * Reads, checks and writes back the drawing check's settings by walking the checkSettingFields
 * table and then allFindingKinds. loadCheckSettings copies text fields as they stand, parses
 * number fields with the given decimal separator, and reads each kind's severity under its kind
 * name. Only after every key is read does it pass the whole result to checkCheckSettings for the
 * range test. checkSettingsEntries walks the same table in the same order, so the keys it gives
 * back are the ones loading reads. When readSettingsFile gives nothing, every default stays.
 */
#include "check/check_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "shell/atomic_file.h"
#include "shell/error.h"
#include "shell/text.h"

namespace torvane {
namespace {

// AsFound falls through to the empty text, so a saved file writes it as an empty value, which
// severityRuleNamed reads back as AsFound.
std::string_view severityRuleText(SeverityRule rule)
{
    switch (rule) {
    case SeverityRule::Error:
        return "error";
    case SeverityRule::Warning:
        return "warning";
    case SeverityRule::Off:
        return "off";
    case SeverityRule::AsFound:
        break;
    }
    return "";
}

// The four-iterator std::equal also requires equal lengths, so "WARNING" matches Warning but
// "warn" matches nothing; the comparison folds ASCII case only.
std::optional<SeverityRule> severityRuleNamed(const std::string& text)
{
    for (SeverityRule rule : {SeverityRule::AsFound, SeverityRule::Error, SeverityRule::Warning, SeverityRule::Off})
        if (std::equal(text.begin(), text.end(), severityRuleText(rule).begin(), severityRuleText(rule).end(),
                       [](char a, char b) {
                           return foldAsciiCase(static_cast<unsigned char>(a)) ==
                                  foldAsciiCase(static_cast<unsigned char>(b));
                       }))
            return rule;
    return std::nullopt;
}

} // namespace

CheckSettings loadCheckSettings(const std::filesystem::path& file, SettingsFileRule rule, char decimalSeparator)
{
    CheckSettings settings;
    const std::optional<IniText> ini = readSettingsFile(file, rule);
    if (!ini)
        return settings;
    for (const CheckSettingField& field : checkSettingFields) {
        // An empty value keeps the default; a distance that is no finite number is refused by name.
        const std::optional<std::string> text = ini->value(checkSettingsSection, field.key);
        if (!text || text->empty())
            continue;
        if (const auto* member = std::get_if<CheckSettingField::TextMember>(&field.member)) {
            settings.*(*member) = *text;
            continue;
        }
        const std::optional<double> value = parseDecimal(*text, decimalSeparator);
        // A text that does not parse, or parses to infinity or NaN, is refused here; a finite
        // value outside its range passes and is refused at the end by checkCheckSettings, with
        // that function's message.
        if (!value || !std::isfinite(*value))
            throw SettingsError(
                UserText(USER_TEXT("torvane", "%1: [%2] %3 = \"%4\": the %5 must be a number of at least "
                                              "%6 and at most %7"),
                         pathToUtf8(file), checkSettingsSection, field.key, *text, UserText(field.meaning),
                         formatDecimal(field.minimum, '.'), formatDecimal(field.maximum, '.')));
        settings.*std::get<CheckSettingField::NumberMember>(field.member) = *value;
    }
    for (FindingKind kind : allFindingKinds) {
        const std::optional<std::string> text = ini->value(checkSeveritySection, findingKindName(kind));
        // Unlike the number fields, an empty value is not skipped: it reaches severityRuleNamed
        // and becomes AsFound.
        if (!text)
            continue;
        const std::optional<SeverityRule> severity = severityRuleNamed(*text);
        if (!severity)
            throw SettingsError(
                UserText(USER_TEXT("torvane", "%1: [%2] %3 = \"%4\": a severity is error, warning or off "
                                              "(empty: as the check finds it)"),
                         pathToUtf8(file), checkSeveritySection, findingKindName(kind), *text));
        settings.severities[static_cast<std::size_t>(kind)] = *severity;
    }
    // Runs once every key is in, so the error names the first out-of-range field in table order.
    checkCheckSettings(settings, file);
    return settings;
}

// Text fields are skipped. NaN fails the std::isfinite test, so it is reported like any other
// out-of-range value.
void checkCheckSettings(const CheckSettings& settings, const std::filesystem::path& file)
{
    for (const CheckSettingField& field : checkSettingFields) {
        const auto* member = std::get_if<CheckSettingField::NumberMember>(&field.member);
        if (!member)
            continue;
        const double value = settings.*(*member);
        if (std::isfinite(value) && value >= field.minimum && value <= field.maximum)
            continue;
        UserText message(USER_TEXT("torvane", "[%1] %2 = %3: the %4 must be at least %5 and at most %6"),
                         checkSettingsSection, field.key, formatDecimal(value, '.'), UserText(field.meaning),
                         formatDecimal(field.minimum, '.'), formatDecimal(field.maximum, '.'));
        // With an empty path the message carries no file prefix.
        if (!file.empty())
            message = UserText(USER_TEXT("torvane", "%1: %2"), pathToUtf8(file), std::move(message));
        throw SettingsError(std::move(message));
    }
}

// Numbers are written with the caller's separator, so loading with the same separator reads them
// back.
std::vector<SettingsEntry> checkSettingsEntries(const CheckSettings& settings, char decimalSeparator)
{
    std::vector<SettingsEntry> entries;
    for (const CheckSettingField& field : checkSettingFields) {
        if (const auto* member = std::get_if<CheckSettingField::TextMember>(&field.member))
            entries.push_back({checkSettingsSection, field.key, settings.*(*member)});
        else
            entries.push_back(
                {checkSettingsSection, field.key,
                 formatDecimal(settings.*std::get<CheckSettingField::NumberMember>(field.member), decimalSeparator)});
    }
    // Severities follow the fields, one per kind.
    for (FindingKind kind : allFindingKinds)
        entries.push_back(
            {checkSeveritySection, findingKindName(kind), std::string(severityRuleText(settings.severityOf(kind)))});
    return entries;
}

} // namespace torvane

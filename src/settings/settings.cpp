/*
 * Reads, checks and writes the settings file by walking settingFields, whose member pointers name
 * either a text or a number member of Settings; storeField, sameValue and settingsFieldTexts
 * branch on which. Reading passes the bytes through settingsText, which refuses anything that does
 * not look like a settings file before the INI text is used. Saving reads the file as it is now,
 * sets keys on that text and writes it whole, atomically, so the sections and keys it does not set
 * survive.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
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
    // Text members take the text unchanged, an empty one included; only a number can fail.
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

[[noreturn]] void failNotSettings(const fs::path& file, UserText why)
{
    throw SettingsError(
        UserText(USER_TEXT("torvane", "%1: not a settings file: %2"), pathToUtf8(file), std::move(why)));
}

// The file's bytes as INI text, when they are those of a settings file: text (no NUL or other
// control bytes but tabs, line ends and form feeds) with a [Settei] section, or nothing but blanks.
IniText settingsText(const fs::path& file, std::string_view bytes)
{
    // A UTF-16 byte-order mark in either byte order gets its own message here; otherwise the
    // control-byte check would call such a file binary because of its NUL bytes.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        failNotSettings(file, UserText(USER_TEXT("torvane", "it is UTF-16 text (settings are kept as UTF-8)")));
    const auto isControl = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // DEL counts as a control byte; bytes from 0x80 up, as in UTF-8 text, pass.
        return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') || byte == 0x7F;
    };
    if (std::ranges::any_of(bytes, isControl))
        failNotSettings(
            file, UserText(USER_TEXT("torvane", "it holds binary data (or UTF-16 text without a byte-order mark)")));
    IniText ini(bytes, newFileLineEnd);
    std::string_view content = bytes;
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    // The blank test looks past a UTF-8 mark, so a file holding only a mark and blanks is accepted
    // without the section.
    const bool blank = content.find_first_not_of(" \t\r\n\f") == std::string_view::npos;
    if (!blank && !ini.hasSection(settingsSection))
        failNotSettings(file, UserText(USER_TEXT("torvane", "it has no [%1] section"), settingsSection));
    return ini;
}

std::string readSettingsBytes(const fs::path& file)
{
    try {
        // The read's IoError is rethrown as a SettingsError with the same user text, so callers of
        // the settings functions catch one type.
        return readRegularFile(file, maxSettingsFileBytes);
    } catch (const IoError& error) {
        throw SettingsError(error.userText());
    }
}

bool isMissing(const fs::path& file)
{
    std::error_code ignored;
    // Only a confirmed not-found counts as missing; any other status error leaves the file to the
    // read, which then reports it.
    return fs::status(file, ignored).type() == fs::file_type::not_found;
}

// The settings file as it is now, to be changed and written back: empty text when it is missing.
IniText currentSettingsText(const fs::path& file)
{
    // An empty text passes settingsText as blank, so saving starts from no lines.
    const std::string bytes = isMissing(file) ? std::string() : readSettingsBytes(file);
    return settingsText(file, bytes);
}

bool sameValue(const Settings& a, const Settings& b, const SettingField& field)
{
    if (const auto* member = std::get_if<SettingField::TextMember>(&field.member))
        return a.*(*member) == b.*(*member);
    const auto member = std::get<SettingField::NumberMember>(field.member);
    return a.*member == b.*member;
}

} // namespace

std::optional<IniText> readSettingsFile(const fs::path& file, SettingsFileRule rule)
{
    if (isMissing(file)) {
        if (rule == SettingsFileRule::MustExist)
            throw SettingsError(
                UserText(USER_TEXT("torvane", "%1: the settings file does not exist"), pathToUtf8(file)));
        return std::nullopt;
    }
    const std::string bytes = readSettingsBytes(file);
    return settingsText(file, bytes);
}

LoadedSettings readSettings(const fs::path& file, SettingsFileRule rule, char decimalSeparator)
{
    LoadedSettings loaded;
    const std::optional<IniText> ini = readSettingsFile(file, rule);
    // Only MayBeAbsent reaches here with no file; every setting keeps its default and nothing is
    // unreadable.
    if (!ini)
        return loaded;
    for (const SettingField& field : settingFields) {
        const std::optional<std::string> text = ini->value(settingsSection, field.key);
        // A number that does not read keeps its default; an empty one is a key without a value.
        if (text && !storeField(loaded.settings, field, *text, decimalSeparator) && !text->empty())
            loaded.unreadable.push_back({field.key, *text});
    }
    return loaded;
}

Settings loadSettings(const fs::path& file, SettingsFileRule rule, char decimalSeparator)
{
    return readSettings(file, rule, decimalSeparator).settings;
}

Settings loadSettings(const fs::path& file, char decimalSeparator)
{
    return loadSettings(file, SettingsFileRule::MayBeAbsent, decimalSeparator);
}

void createSettingsFolder(const fs::path& file)
{
    const fs::path folder = file.parent_path();
    // A bare file name has no folder to make, and an existing folder is left as it is.
    if (folder.empty() || !isMissing(folder))
        return;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw IoError(
            UserText(USER_TEXT("torvane", "%1: cannot create the folder: %2"), pathToUtf8(file), error.message()));
}

Warnings saveSettings(const Settings& settings, const fs::path& file, char decimalSeparator,
                      const std::vector<SettingsEntry>& moreEntries)
{
    IniText ini = currentSettingsText(file);
    const std::vector<std::string> texts = settingsFieldTexts(settings, decimalSeparator);
    // texts is in settingFields order, so one index pairs each key with its own text.
    for (std::size_t index = 0; index < settingFields.size(); ++index)
        ini.setValue(settingsSection, settingFields[index].key, texts[index]);
    // Extra entries are set after the settings, so an entry naming the settings section and one of
    // its keys decides that key's value.
    for (const SettingsEntry& entry : moreEntries)
        ini.setValue(entry.section, entry.key, entry.value);
    createSettingsFolder(file);
    return writeFileAtomically(file, ini.bytes());
}

Warnings saveChangedSettings(const Settings& before, const Settings& after, const fs::path& file, char decimalSeparator)
{
    if (isMissing(file))
        return before == after ? Warnings() : saveSettings(after, file, decimalSeparator);
    IniText ini = currentSettingsText(file);
    const std::vector<std::string> texts = settingsFieldTexts(after, decimalSeparator);
    bool changed = false;
    for (std::size_t index = 0; index < settingFields.size(); ++index) {
        // Comparing values rather than texts leaves a key alone when only its text would differ: a
        // file's "5.0", read as 5, is not rewritten as "5".
        if (sameValue(before, after, settingFields[index]))
            continue;
        ini.setValue(settingsSection, settingFields[index].key, texts[index]);
        changed = true;
    }
    // Nothing changed, so the file keeps its bytes and no write warnings arise.
    if (!changed)
        return {};
    return writeFileAtomically(file, ini.bytes());
}

bool isDiagramSize(double value)
{
    // NaN fails isfinite, so it is refused along with infinities, zero and negatives; exactly 1000
    // passes.
    return std::isfinite(value) && value > 0.0 && value <= maxDiagramSize;
}

void checkDiagramSizes(const Settings& settings, const fs::path& file)
{
    for (const SettingField& field : settingFields) {
        const auto* member = std::get_if<SettingField::NumberMember>(&field.member);
        if (member == nullptr)
            continue;
        // Only number fields get here, in table order, so the first failing key in that order is
        // the one reported.
        const double value = settings.**member;
        if (isDiagramSize(value))
            continue;
        UserText message(USER_TEXT("torvane", "%1 = %2: a size of the terminal arrangement diagram must be above 0 and "
                                              "at most %3"),
                         field.key, formatDecimal(value, '.'), formatDecimal(maxDiagramSize, '.'));
        // An empty file path leaves the message without a path in front.
        if (!file.empty())
            message = UserText(USER_TEXT("torvane", "%1: %2"), pathToUtf8(file), std::move(message));
        throw SettingsError(std::move(message));
    }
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
    // A wrong count is refused before any field is stored, so the settings stay unchanged.
    if (fieldTexts.size() != settingFields.size())
        throw SettingsError("the settings dialog gave " + std::to_string(fieldTexts.size()) + " fields, not " +
                            std::to_string(settingFields.size()));
    for (std::size_t index = 0; index < settingFields.size(); ++index) {
        if (!storeField(settings, settingFields[index], fieldTexts[index], decimalSeparator))
            throw SettingsError(UserText(USER_TEXT("torvane", "'%1' は有効な数値ではありません"), fieldTexts[index]));
    }
}

} // namespace torvane

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "check/check_settings.h"
#include "cli/cli.h"
#include "cli/command_session.h"
#include "cli/grid_output.h"
#include "settings/settings.h"
#include "shell/atomic_file.h"

namespace torvane::cli {

// `torvane-cli settings`: shows where the settings live and what they hold; --save writes the
// file with every key (creating it with the defaults on first use), for the user to edit.
void addSettingsCommand(CLI::App& app, Context& context)
{
    CLI::App* cmd = app.add_subcommand("settings", "Show the settings in force (and where they are kept)");
    auto save = std::make_shared<bool>(false);
    cmd->add_flag("--save", *save, "Write the settings file with all keys (creates it with the defaults)");
    cmd->callback([&context, save] {
        context.run = [&context, save] {
            const std::filesystem::path file = context.settingsPath();
            // --save creates a file named with --settings; anything else needs it to be there.
            const Settings settings = *save ? loadSettings(file) : loadContextSettings(context);
            std::cout << "; " << terminalText(pathToUtf8(file))
                      << (std::filesystem::exists(file) ? "" : " (not there yet: defaults)") << "\n[" << settingsSection
                      << "]\n";
            const std::vector<std::string> texts = settingsFieldTexts(settings);
            for (std::size_t i = 0; i < settingFields.size(); ++i)
                std::cout << settingFields[i].key << '=' << terminalText(texts[i]) << '\n';
            // The drawing check's distances, in a section of their own.
            const CheckSettings check =
                loadCheckSettings(file, *save || context.settingsFile.empty() ? SettingsFileRule::MayBeAbsent
                                                                              : SettingsFileRule::MustExist);
            const std::vector<SettingsEntry> checkEntries = checkSettingsEntries(check);
            std::cout << "[" << checkSettingsSection << "]\n";
            for (const SettingsEntry& entry : checkEntries)
                std::cout << entry.key << '=' << terminalText(entry.value) << '\n';
            requireStandardOutputWritten();
            if (*save) {
                const Warnings warnings = saveSettings(settings, file, localeDecimalSeparator(), checkEntries);
                std::cerr << "saved " << terminalText(pathToUtf8(file)) << '\n';
                printWarnings(warnings);
            }
            return static_cast<int>(ExitDone);
        };
    });
}

} // namespace torvane::cli

// Runs one test class of the desktop program, named by the first argument (all without one);
// the remaining arguments go to Qt Test.
#include <QApplication>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app_tests.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvane"));
    // The tests read the program as a Japanese user does, whatever the machine's language.
    torvane::app::installTranslations(QStringLiteral("ja"));
    using Factory = std::function<std::unique_ptr<QObject>()>;
    const std::vector<std::pair<const char*, Factory>> classes = {
        {"LayoutTest", [] { return std::make_unique<torvane::app::testing::LayoutTest>(); }},
        {"SettingsDialogTest", [] { return std::make_unique<torvane::app::testing::SettingsDialogTest>(); }},
        {"WireListTest", [] { return std::make_unique<torvane::app::testing::WireListTest>(); }},
        {"TerminalListTest", [] { return std::make_unique<torvane::app::testing::TerminalListTest>(); }},
        {"RelayTallyTest", [] { return std::make_unique<torvane::app::testing::RelayTallyTest>(); }},
        {"DrawingFileTest", [] { return std::make_unique<torvane::app::testing::DrawingFileTest>(); }},
        {"DrawingViewTest", [] { return std::make_unique<torvane::app::testing::DrawingViewTest>(); }},
        {"DrawingCheckTest", [] { return std::make_unique<torvane::app::testing::DrawingCheckTest>(); }},
        {"MessageTest", [] { return std::make_unique<torvane::app::testing::MessageTest>(); }},
        {"LanguageTest", [] { return std::make_unique<torvane::app::testing::LanguageTest>(); }},
    };
    const char* only = argc > 1 ? argv[1] : nullptr;
    int failed = 0;
    bool ran = false;
    for (const auto& [name, make] : classes) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        ran = true;
        const std::unique_ptr<QObject> test = make();
        // Qt Test sees the program name and whatever follows the class name.
        std::vector<char*> args{argv[0]};
        for (int i = only ? 2 : 1; i < argc; ++i)
            args.push_back(argv[i]);
        failed += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
    }
    return ran ? failed : 2;
}

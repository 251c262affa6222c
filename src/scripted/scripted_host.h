// A Host that answers from a script and records what commands showed: for tests, and for runs
// without anybody at a screen.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/host.h"

namespace torvane {

class ScriptedHost : public Host {
public:
    // Answers to questions, in order; when they run out, defaultAnswer applies.
    std::deque<bool> answers;
    bool defaultAnswer = false;
    // Save-file choices, in order; when they run out, the choice is cancelled.
    std::deque<std::optional<std::string>> saveChoices;
    // Called at every pump, so a test can press the stop button at a chosen moment.
    std::function<void(ScriptedHost&)> onPump;
    // Milliseconds added to the tick count at every read.
    std::uint32_t tickStep = 0;

    // What the commands did.
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::map<HostLabel, std::string> labels;
    // Whether each long command is running: started and not yet ended.
    std::map<LongCommand, bool> running;
    int longCommandsStarted = 0;
    int progressMaximum = 0;
    int progressPosition = 0;
    int progressSteps = 0;
    int pumps = 0;
    int cadToFront = 0;
    int toFront = 0;
    std::uint32_t ticks = 0;

    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& text) override;
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void stepProgress() override;
    void setProgressPosition(int position) override { progressPosition = position; }
    void setLabel(HostLabel label, const std::string& text) override { labels[label] = text; }
    void longCommandStarted(LongCommand command) override
    {
        running[command] = true;
        ++longCommandsStarted;
    }
    void longCommandEnded(LongCommand command) override { running[command] = false; }
    void pumpMessages() override;
    std::optional<std::string> chooseSaveFile(const std::string& defaultExtension, const std::string& filter) override;
    void bringCadToFront(std::intptr_t) override { ++cadToFront; }
    void bringToFront() override { ++toFront; }
    std::uint32_t tickCount() override;
};

} // namespace torvane

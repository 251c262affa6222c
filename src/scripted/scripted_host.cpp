/*
 * Serves the scripted answers in order, falling back to defaultAnswer or a cancelled choice when a
 * queue is empty, and counts progress steps, pumps and tick reads.
 */
#include "scripted/scripted_host.h"

namespace torvane {

bool ScriptedHost::askYesNo(const std::string& text)
{
    questions.push_back(text);
    if (answers.empty())
        return defaultAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedHost::stepProgress()
{
    ++progressSteps;
    // Steps beyond progressMaximum still count in progressSteps but leave the position at the
    // maximum.
    if (progressPosition < progressMaximum)
        ++progressPosition;
}

void ScriptedHost::pumpMessages()
{
    ++pumps;
    if (onPump)
        onPump(*this);
}

std::optional<std::string> ScriptedHost::chooseSaveFile(const std::string&, const std::string&)
{
    if (saveChoices.empty())
        return std::nullopt;
    std::optional<std::string> choice = saveChoices.front();
    saveChoices.pop_front();
    return choice;
}

std::uint32_t ScriptedHost::tickCount()
{
    const std::uint32_t now = ticks;
    ticks += tickStep;
    return now;
}

} // namespace torvane

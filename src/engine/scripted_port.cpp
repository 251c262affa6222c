// The interactive port that answers from prepared lists (tests and the CLI).
#include "engine/engine.h"

namespace torvane::engine {

std::vector<cad::ObjectId> ScriptedPort::pickEntities(int, const cad::Filter&)
{
    if (nextEntityPick_ >= entityPicks.size())
        return {};
    return entityPicks[nextEntityPick_++];
}

std::optional<cad::Point> ScriptedPort::pickPoint(int, const std::string& prompt)
{
    prompts.push_back(prompt);
    if (nextPointPick_ >= pointPicks.size())
        return std::nullopt;
    return pointPicks[nextPointPick_++];
}

} // namespace torvane::engine

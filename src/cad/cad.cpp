/*
 * Implements the non-virtual parts of the CAD interface. The default prepared query only keeps the
 * mode and a copy of the filter and hands each run to the selection set's own select calls. The
 * rest are the filter's builder, the role checks, and the readers that turn drawing variables and
 * filter values into numbers and points. Each of these throws CadError on a value of the wrong
 * shape.
 */
#include "cad/cad.h"

#include <charconv>
#include <string>

namespace torvane::cad {
namespace {

// pattern: "object %1 is not a <role>".
[[noreturn]] void wrongRole(const Entity& entity, TextPattern pattern)
{
    // Being [[noreturn]], this lets requireLine and requireBlockRef end without a return statement
    // after calling it.
    throw CadError(UserText(pattern, entity.objectId()));
}

// The filter and mode kept, each run handed to the selection set.
class DirectQuery final : public PreparedQuery {
public:
    DirectQuery(SelectMode mode, Filter filter) : mode_(mode), filter_(std::move(filter)) {}

    SelectMode mode() const override { return mode_; }

    void run(SelectionSet& set, const PointList& points) override
    {
        switch (mode_) {
        case SelectMode::Window:
            // A window needs exactly two corners, while Fence and CrossingPolygon pass their
            // points on unchecked.
            if (points.size() != 2)
                throw CadError("a window selection takes two corners");
            set.select(mode_, points[0], points[1], filter_);
            return;
        case SelectMode::All:
            // All passes no corners, and any points given are ignored.
            set.select(mode_, std::nullopt, std::nullopt, filter_);
            return;
        case SelectMode::Fence:
        case SelectMode::CrossingPolygon:
            set.selectByPolygon(mode_, points, filter_);
            return;
        }
        // Reached only by a SelectMode cast from a number outside the four named modes.
        throw CadError("unknown selection mode " + std::to_string(static_cast<int>(mode_)));
    }

private:
    SelectMode mode_;
    Filter filter_;
};

} // namespace

std::unique_ptr<PreparedQuery> Document::prepareQuery(SelectMode mode, const Filter& filter)
{
    return std::make_unique<DirectQuery>(mode, filter);
}

Filter& Filter::add(std::int16_t code, std::string value)
{
    // Codes and values are pushed together, which keeps the arrays parallel. A repeated code is
    // kept as a further entry.
    codes_.push_back(code);
    values_.push_back(std::move(value));
    return *this;
}

Line& requireLine(Entity& entity)
{
    if (Line* line = entity.asLine())
        return *line;
    wrongRole(entity, USER_TEXT("torvane", "object %1 is not a line"));
}

BlockRef& requireBlockRef(Entity& entity)
{
    if (BlockRef* block = entity.asBlockRef())
        return *block;
    wrongRole(entity, USER_TEXT("torvane", "object %1 is not a block reference"));
}

Point variableAsPoint(const Variable& value, std::string_view name)
{
    if (const Point* p = std::get_if<Point>(&value))
        return *p;
    if (const auto* list = std::get_if<std::vector<double>>(&value); list && list->size() >= 2)
        return Point{(*list)[0], (*list)[1], list->size() >= 3 ? (*list)[2] : 0.0};
    throw CadError(UserText(USER_TEXT("torvane", "drawing variable %1 is not a point"), name));
}

int filterColour(const std::string& value)
{
    int colour = 0;
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(value.data(), end, colour);
    // The whole string must be an integer: "7" gives 7, while "7a", " 7" or an empty string
    // throws.
    if (ec != std::errc() || p != end)
        throw CadError(
            UserText(USER_TEXT("torvane", "selection filter: colour (group 62) \"%1\" is not a number"), value));
    return colour;
}

double variableAsDouble(const Variable& value, std::string_view name)
{
    if (const double* d = std::get_if<double>(&value))
        return *d;
    // Integer variables are widened to double, so a variable stored as 5 reads as 5.0.
    if (const std::int64_t* i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    throw CadError(UserText(USER_TEXT("torvane", "drawing variable %1 is not a number"), name));
}

} // namespace torvane::cad

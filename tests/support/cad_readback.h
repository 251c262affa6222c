// Reading a command's results back through the CAD interface, as a test over any CAD (the
// embedded engine or an automation client) would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cad/cad.h"

namespace torvane::testing {

// The entities the filter selects in the whole document, in drawing order (an empty filter
// selects every entity).
std::vector<std::unique_ptr<cad::Entity>> selectAll(cad::Document& document, const cad::Filter& filter = {});

// The value of the block's first attribute with that tag, or "<none>".
std::string attributeOf(cad::BlockRef& block, const std::string& tag);

// The id of the reference of that block inserted at (x, y); 0 (and a test failure) when none.
cad::ObjectId blockAt(cad::Document& document, const std::string& block, double x, double y);

} // namespace torvane::testing

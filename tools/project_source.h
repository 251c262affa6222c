// A control-panel project written by hand in a small line-based language, drawn as one DXF
// drawing per sheet with the panel symbols of block_library.h. The language:
//
//   # ...                              a comment, to the end of the line (outside quotes)
//   drawing VERSION CODEPAGE           once, before the first sheet: R12 ... R2018, $DWGCODEPAGE
//   date TEXT                          the date written into the title blocks of the sheets after it
//   sheet FILE NUMBER TITLE            starts the drawing FILE: an A3 sheet (limits 0,0 to 420,297),
//                                      its border and the title block (ZSHEET = NUMBER)
//   wire X,Y X,Y [X,Y ...]             wiring: a LINE on layer WIRE from each point to the next
//   mark X,Y                           a junction mark (CMARK on WIRE)
//   no X,Y TEXT                        a wire-number block (SENBAN on SENBAN) on a horizontal wire,
//                                      drawn above it; X,Y lies on the wire
//   vno X,Y TEXT                       the same on a vertical wire, drawn to its left
//   put BLOCK X,Y [rot=DEG] [TAG=VALUE ...]
//                                      a symbol on layer WIRE; attributes by tag, the others empty
//   text X,Y HEIGHT TEXT               a note (TEXT on layer NOTE)
//   note X,Y HEIGHT WIDTH TEXT         a paragraph (MTEXT on NOTE, its top left at X,Y; \P breaks)
//   dashed X,Y X,Y [X,Y ...]           the panel boundary: a dashed line on layer PANEL
//
// Words are separated by blanks; double quotes make one word of text with blanks (also inside a
// word: LABEL="非常 停止"). A TEXT at the end of a statement is the rest of the line. Numbers use
// "." as the decimal point; lengths are millimetres.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/schematic_generator.h"

namespace torvane::bench {

struct ProjectDrawing {
    std::string file; // as the sheet statement names it
    GeneratedDrawing drawing;
};

class ProjectSource {
public:
    // Throws std::invalid_argument "NAME:LINE: what is wrong" for the first bad statement.
    static ProjectSource parse(std::string_view text, std::string_view sourceName);

    ProjectSource(ProjectSource&&) noexcept;
    ProjectSource& operator=(ProjectSource&&) noexcept;
    ~ProjectSource();

    DxfVersion version() const noexcept;
    const std::string& codePage() const noexcept;

    // The drawings in sheet order. Before R2007 texts go through `encoder` (see SchematicOptions).
    // Deterministic: the same source gives the same bytes.
    std::vector<ProjectDrawing> draw(const TextEncoder& encoder = {}) const;

private:
    struct Data;
    explicit ProjectSource(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

} // namespace torvane::bench

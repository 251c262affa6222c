// The terminal arrangement diagram: the terminal list drawn into the active drawing as a strip of
// equal boxes from left to right, one per list row, each with its terminal number written
// upwards in its middle. Sizes are the settings TBBOXH, TBBOXW, TBTXTH (scaled by the drawing's
// DIMSCALE) and TBTXTW.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "cad/connection.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

inline constexpr const char* DiagramPointPrompt = USER_TEXT("torvane", "作成点を指示 : ").source;
inline constexpr const char* DiagramErrorMessage = USER_TEXT("torvane", "ERROR").source;
inline constexpr double DiagramTextRotation = 1.5707963267948966;

// The diagram's sizes in drawing units.
struct DiagramSizes {
    double boxStep = 0.0;   // H: a box's extent along X and the step to the next box
    double boxHeight = 0.0; // W: a box's extent along Y
    double textHeight = 0.0;
    double widthFactor = 0.0;
};

// The settings' sizes scaled by DIMSCALE (0 counts as 1); the width factor is not scaled.
DiagramSizes diagramSizes(const Settings& settings, double dimScale);

struct DiagramText {
    std::string text;
    cad::Point at; // insertion and alignment point: the middle of its box
};

// What the diagram draws for a list with its first box centred on p.
struct DiagramPlan {
    DiagramSizes sizes;
    // The first box: top-left, top-right, bottom-right, bottom-left, z = 0.
    cad::PointList corners;
    // Boxes of the strip (the first and its copies): one per data row; 0 when the list has
    // fewer than two data rows, which draws nothing.
    int boxes = 0;
    std::vector<DiagramText> texts;
};

DiagramPlan planArrangementDiagram(const DiagramSizes& sizes, const cad::Point& p, const TextGrid& terminalList);

enum class DiagramOutcome {
    NotConnected,  // the connection prelude failed
    Drawn,         // the strip is in the drawing
    NothingToDraw, // fewer than two data rows: the point was asked for, nothing drawn
    Failed,        // a CAD call failed or the point pick was cancelled: "ERROR" was shown
};

struct DiagramResult {
    DiagramOutcome outcome = DiagramOutcome::NotConnected;
    // The point picked and what was drawn there (Drawn and NothingToDraw).
    cad::Point point;
    DiagramPlan plan;
};

// "配列図作成": checks the diagram's sizes (checkDiagramSizes: a SettingsError naming the key and
// settingsFile, before anything is asked or drawn), asks for the point in the active drawing and
// draws the strip there. A failure after the point is asked for shows "ERROR" (entities already
// drawn stay); a failure while reading DIMSCALE propagates.
DiagramResult drawTerminalDiagram(CadConnector& connector, const Settings& settings, Host& host,
                                  const TextGrid& terminalList, const std::filesystem::path& settingsFile = {});

} // namespace torvane

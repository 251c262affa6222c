#include "tools/schematic_generator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <utility>

#include "tools/block_library.h"
#include "tools/dxf_writer.h"

namespace torvane::bench {
namespace {

using detail::DxfWriter;
using detail::HAlign;
using detail::P2;

// splitmix64: small, fast and the same on every platform (unlike the standard distributions).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

private:
    std::uint64_t state_;
};

// --- Sheet layout (drawing units, millimetres) ------------------------------------------------
// A sheet is kColumns columns of rungs; rung rows go up from kFirstRungY at kRungPitch. Along a
// rung (local x from 0 to kRungLength) devices break the wire into segments; each segment has
// feature slots every kSlotPitch (wire-number block, branch or jumper) and possible chain breaks
// halfway between slots, so that no two features come closer than the probes and fences of a
// wire-number scan can tell apart.
constexpr int kColumns = 4;
constexpr double kColumnWidth = 200.0;
constexpr double kRungInset = 10.0; // from the column's left edge to the rung's start
constexpr double kSheetWidth = kColumns * kColumnWidth + 40.0;
constexpr double kSheetGap = 20.0;
constexpr double kRungPitch = 10.0;
constexpr double kFirstRungY = 50.0;
constexpr double kTopMargin = 30.0;
constexpr double kRungLength = 180.0;
constexpr double kDeviceWidth = 8.0;
constexpr double kMinSegment = 24.0;
constexpr double kSlotStart = 6.0;
constexpr double kSlotPitch = 10.0;
constexpr double kSlotEndClearance = 6.0;
constexpr double kBreakStart = 11.0;
constexpr double kBreakEndClearance = 4.0;
constexpr double kBranchDrop = 5.0;
constexpr double kBranchRun = 6.0;
constexpr double kJumperTop = 3.0;
constexpr double kJumperBottom = -4.0;
constexpr double kJumperNumberY = -3.2;
// The rails: P24 left of the rungs, N24 right of them, each one line from the lowest rung it
// feeds up past the highest, where its number and a label name it. A rung not fed from a rail
// starts (or ends) at a terminal instead.
constexpr double kRailGap = 4.0;    // from the rung's start (end) to its rail
constexpr double kRailAbove = 10.0; // the rail's run above its highest rung

constexpr std::string_view kWireLayer = "WIRE";

// --- One sheet ---------------------------------------------------------------------------------

enum class DeviceKind { Coil, AContact, BContact };

struct Device {
    DeviceKind kind = DeviceKind::AContact;
    std::string relay;
};

// A rail and the rungs it feeds.
struct Rail {
    std::string name;
    std::optional<std::size_t> net; // made with the first rung it feeds
    double x = 0.0;
    std::vector<double> joints; // the heights of the rungs it feeds
};

class SheetBuilder {
public:
    SheetBuilder(DxfWriter& writer, SchematicInfo& info, const SchematicOptions& options, int sheetNumber,
                 double originX)
        : w_(writer), info_(info), options_(options), sheetNumber_(sheetNumber), originX_(originX),
          random_(options.seed * 0x9E3779B97F4A7C15ULL +
                  static_cast<std::uint64_t>(sheetNumber) * 0xD1B54A32D192ED03ULL)
    {
    }

    // Draws the sheet; returns its height.
    double build()
    {
        int index = 0;
        while (sheetLines_ < options_.linesPerSheet) {
            const int row = index / kColumns;
            const int column = index % kColumns;
            rung(index, column, {columnX(column) + kRungInset, kFirstRungY + row * kRungPitch});
            ++index;
        }
        for (Rail& rail : rails_) {
            drawRail(rail);
        }
        const int rows = (index + kColumns - 1) / kColumns;
        const double height = kFirstRungY + rows * kRungPitch + kTopMargin;
        frame(height);
        return height;
    }

private:
    double columnX(int column) const { return originX_ + 20.0 + column * kColumnWidth; }

    void wire(P2 a, P2 b)
    {
        if (random_.chance(0.3)) {
            std::swap(a, b); // lines are drawn in either direction
        }
        w_.line(kWireLayer, a, b);
        ++info_.lines;
        ++sheetLines_;
    }

    std::string nextWireNumber()
    {
        ++netCounter_;
        std::string number;
        if (netCounter_ % 60 == 30) {
            number = (netCounter_ / 60) % 2 == 0 ? "P24" : "N24"; // on every sheet
        } else if (netCounter_ % 40 == 0 && issued_.size() > 7) {
            number = issued_[issued_.size() - 7]; // the same number on two nets of one sheet
        } else {
            number = std::to_string(sheetNumber_ * 1000 + netCounter_);
        }
        issued_.push_back(number);
        return number;
    }

    std::string newRelay()
    {
        relays_.push_back("R" + std::to_string(sheetNumber_ * 100 + static_cast<int>(relays_.size()) + 1));
        return relays_.back();
    }

    std::string anyRelay()
    {
        if (sheetNumber_ > 1 && random_.chance(0.1)) {
            return "R" + std::to_string((sheetNumber_ - 1) * 100 + random_.between(1, 10)); // a relay drawn elsewhere
        }
        return relays_[static_cast<std::size_t>(random_.between(0, static_cast<int>(relays_.size()) - 1))];
    }

    void terminal(bool in, P2 at, int column, NetInfo& net)
    {
        const std::string name = "X" + std::to_string(column + 1) + "-";
        const std::string number = std::to_string(sheetNumber_ * 1000 + ++terminalCounter_[column]);
        w_.insert(w_.block(in ? "INCIR1" : "OUTCIR1"), kWireLayer, at, 0.0, {name, number});
        net.terminals.push_back(name + number);
        ++info_.terminals;
    }

    void junctionMark(P2 at, NetInfo& net)
    {
        w_.insert(w_.block("CMARK"), kWireLayer, at, 0.0, {});
        ++net.marks;
        ++info_.junctionMarks;
    }

    void wireNumber(P2 at, double rotation, NetInfo& net)
    {
        net.wireNumber = nextWireNumber();
        w_.insert(w_.block("SENBAN"), "SENBAN", at, rotation, {net.wireNumber});
        ++info_.wireNumbers;
    }

    std::size_t newNet()
    {
        info_.nets.push_back({});
        info_.nets.back().sheet = sheetNumber_;
        return info_.nets.size() - 1;
    }

    void rung(int index, int column, P2 origin)
    {
        const int roll = random_.between(0, 19);
        const int count = roll < 9 ? 1 : roll < 17 ? 2 : 3;
        std::vector<Device> devices(static_cast<std::size_t>(count));
        const bool coil = index % 3 == 0;
        std::string coilRelay = coil ? newRelay() : std::string();
        for (auto& d : devices) {
            d.kind = random_.chance(0.7) ? DeviceKind::AContact : DeviceKind::BContact;
            d.relay = anyRelay();
        }
        if (coil) {
            devices.back() = {DeviceKind::Coil, coilRelay};
        }
        const int contacts = count - (coil ? 1 : 0);
        if (contacts >= 2 && random_.chance(0.25)) {
            // An A and a B contact of one relay in series share the wire between them.
            const std::string relay = anyRelay();
            devices[0] = {DeviceKind::AContact, relay};
            devices[1] = {DeviceKind::BContact, relay};
        }

        // Segment lengths: the minimum each, the rest dealt out in steps of 2.
        const int segments = count + 1;
        std::vector<double> lengths(static_cast<std::size_t>(segments), kMinSegment);
        const int steps = static_cast<int>((kRungLength - count * kDeviceWidth - segments * kMinSegment) / 2.0);
        for (int i = 0; i < steps; ++i) {
            lengths[static_cast<std::size_t>(random_.between(0, segments - 1))] += 2.0;
        }

        const bool inTerminal = random_.chance(0.35);
        const bool outTerminal = random_.chance(0.35);
        double x = 0.0;
        for (int s = 0; s < segments; ++s) {
            const double length = lengths[static_cast<std::size_t>(s)];
            Rail* fromRail = s == 0 && !inTerminal ? &rails_[static_cast<std::size_t>(column) * 2] : nullptr;
            Rail* toRail =
                s == segments - 1 && !outTerminal ? &rails_[static_cast<std::size_t>(column) * 2 + 1] : nullptr;
            segment(origin, x, length, column, s == 0 && inTerminal, s == segments - 1 && outTerminal, fromRail,
                    toRail);
            x += length;
            if (s < count) {
                device(devices[static_cast<std::size_t>(s)], {origin.x + x, origin.y});
                x += kDeviceWidth;
            }
        }
        w_.text("0", {origin.x - kRungInset + 1.0, origin.y - 0.7}, 1.4, std::to_string(1000 + index + 1).substr(1));
    }

    void device(const Device& d, P2 at)
    {
        switch (d.kind) {
        case DeviceKind::Coil:
            w_.insert(w_.block("COIL1"), kWireLayer, at, 0.0, {d.relay, ""});
            ++info_.coils;
            break;
        case DeviceKind::AContact:
            w_.insert(w_.block("ACON1"), kWireLayer, at, 0.0, {d.relay});
            ++info_.aContacts;
            break;
        case DeviceKind::BContact:
            w_.insert(w_.block("BCON1"), kWireLayer, at, 0.0, {d.relay});
            ++info_.bContacts;
            break;
        }
    }

    // One net along the rung from local x u0, `length` long: a chain of collinear lines, its
    // terminals, branches and jumpers, and its wire number.
    void segment(P2 origin, double u0, double length, int column, bool inTerminal, bool outTerminal, Rail* fromRail,
                 Rail* toRail)
    {
        // A segment fed from a rail is part of the rail's net; one between two rails does not
        // happen (a rung has a device at least).
        Rail* rail = fromRail ? fromRail : toRail;
        const std::size_t net = rail ? railNet(*rail) : newNet();
        const auto at = [&](double u, double dy = 0.0) { return P2{origin.x + u0 + u, origin.y + dy}; };
        if (fromRail) {
            joinRail(*fromRail, at(-kRailGap), at(0.0), net);
        }
        if (toRail) {
            joinRail(*toRail, at(length + kRailGap), at(length), net);
        }

        std::vector<double> breaks;
        for (double u = kBreakStart; u <= length - kBreakEndClearance; u += kSlotPitch) {
            breaks.push_back(u);
        }
        const auto chain = std::min<std::size_t>(static_cast<std::size_t>(random_.between(2, 4)), breaks.size() + 1);
        for (std::size_t i = 0; i + 1 < chain; ++i) { // pick chain - 1 breaks
            const auto j = i + static_cast<std::size_t>(random_.between(0, static_cast<int>(breaks.size() - i) - 1));
            std::swap(breaks[i], breaks[j]);
        }
        breaks.resize(chain - 1);
        std::sort(breaks.begin(), breaks.end());
        double from = 0.0;
        for (double to : breaks) {
            wire(at(from), at(to));
            from = to;
        }
        wire(at(from), at(length));
        info_.nets[net].lines += static_cast<int>(chain);

        if (inTerminal) {
            terminal(true, at(0.0), column, info_.nets[net]);
        }
        if (outTerminal) {
            terminal(false, at(length), column, info_.nets[net]);
        }

        std::vector<double> slots;
        for (double u = kSlotStart; u <= length - kSlotEndClearance; u += kSlotPitch) {
            slots.push_back(u);
        }
        const auto numberSlot = static_cast<std::size_t>(random_.between(0, static_cast<int>(slots.size()) - 1));
        bool afterBranch = false;
        for (std::size_t j = 0; j < slots.size(); ++j) {
            const bool free = j != numberSlot;
            const double roll = static_cast<double>(random_.between(0, 99));
            if (free && roll < 16 && j + 1 < slots.size()) {
                branch(at(slots[j]), column, net);
                afterBranch = true;
                continue;
            }
            if (free && roll >= 16 && roll < 22 && !afterBranch) {
                jumper(at(slots[j]), net);
            }
            afterBranch = false;
        }

        // A net that ends at one terminal is sometimes named by the terminal alone; a rail's
        // number stands on the rail.
        if (!rail && (info_.nets[net].terminals.size() != 1 || !random_.chance(0.3))) {
            wireNumber(at(slots[numberSlot]), 0.0, info_.nets[net]);
        }
    }

    std::size_t railNet(Rail& rail)
    {
        if (!rail.net) {
            rail.net = newNet();
            info_.nets[*rail.net].wireNumber = rail.name;
        }
        return *rail.net;
    }

    // A rung's short run from its rail to its first (from its last) device's wire.
    void joinRail(Rail& rail, P2 onRail, P2 rungEnd, std::size_t net)
    {
        wire(onRail, rungEnd);
        ++info_.nets[net].lines;
        rail.x = onRail.x;
        rail.joints.push_back(onRail.y);
    }

    // The rail: one line from its lowest joint (a corner) up past its highest, a junction mark
    // on every other joint, its number above the highest and a label at its top.
    void drawRail(Rail& rail)
    {
        if (!rail.net) {
            return;
        }
        NetInfo& net = info_.nets[*rail.net];
        const auto [low, high] = std::minmax_element(rail.joints.begin(), rail.joints.end());
        const double top = *high + kRailAbove;
        wire({rail.x, *low}, {rail.x, top});
        ++net.lines;
        for (double y : rail.joints) {
            if (y != *low) {
                junctionMark({rail.x, y}, net);
            }
        }
        w_.insert(w_.block("SENBAN"), "SENBAN", {rail.x, *high + kRailAbove / 2.0}, 90.0, {rail.name});
        ++info_.wireNumbers;
        w_.text("0", {rail.x - 2.0, top + 1.0}, 1.4, rail.name);
    }

    // A T-branch down from the wire, with a junction mark on the joint.
    void branch(P2 joint, int column, std::size_t net)
    {
        const P2 corner{joint.x, joint.y - kBranchDrop};
        const P2 end{joint.x + kBranchRun, corner.y};
        wire(joint, corner);
        if (random_.chance(0.3)) {
            const P2 middle{joint.x + kBranchRun / 2.0, corner.y};
            wire(corner, middle);
            wire(middle, end);
            info_.nets[net].lines += 3;
        } else {
            wire(corner, end);
            info_.nets[net].lines += 2;
        }
        junctionMark(joint, info_.nets[net]);
        // A branch goes out to the field through a terminal.
        terminal(false, end, column, info_.nets[net]);
    }

    // A vertical wire crossing the rung: most without a mark (a net of its own, its wire number
    // to the left), some tied to the rung by a mark.
    void jumper(P2 crossing, std::size_t rungNet)
    {
        wire({crossing.x, crossing.y + kJumperTop}, {crossing.x, crossing.y + kJumperBottom});
        // It comes from another sheet and goes on to one: where, its ends say.
        const std::string onward =
            "/" + std::to_string(sheetNumber_ % 9 + 1) + "." + std::to_string(info_.nets.size() % 8 + 1);
        w_.text("0", {crossing.x + 0.6, crossing.y + kJumperTop - 0.7}, 1.0, onward);
        w_.text("0", {crossing.x + 0.6, crossing.y + kJumperBottom - 0.3}, 1.0, onward);
        if (random_.chance(0.3)) {
            ++info_.nets[rungNet].lines;
            junctionMark(crossing, info_.nets[rungNet]);
            return;
        }
        const std::size_t net = newNet();
        info_.nets[net].lines = 1;
        ++info_.crossingsWithoutMark;
        wireNumber({crossing.x, crossing.y + kJumperNumberY}, 90.0, info_.nets[net]);
    }

    // Border, title block, column headings, motor symbols and a note.
    void frame(double height)
    {
        const double x0 = originX_;
        const double x1 = originX_ + kSheetWidth;
        w_.polyline("0", {{{x0 + 5.0, 5.0}}, {{x1 - 5.0, 5.0}}, {{x1 - 5.0, height - 5.0}}, {{x0 + 5.0, height - 5.0}}},
                    true);
        w_.insert(w_.block("TITLE"), "TITLE", {x1 - 200.0, 8.0}, 0.0,
                  {"制御回路図 " + std::to_string(sheetNumber_), "2024/04/01", std::to_string(sheetNumber_)});
        for (int c = 0; c < kColumns; ++c) {
            const double cx = columnX(c);
            w_.text("0", {cx + kRungInset, height - 18.0}, 3.5, "回路 " + std::to_string(c + 1));
            w_.circle("0", {cx + 170.0, height - 16.0}, 5.0);
            w_.arc("0", {cx + 170.0, height - 16.0}, 3.0, 200.0, 340.0);
            w_.text("0", {cx + 170.0, height - 17.0}, 2.5, "M", HAlign::Center);
        }
        w_.mtext("0", {x0 + 15.0, 42.0}, 2.5, 250.0,
                 "注記:\\P1. 配線は特記なき限り KIV 1.25sq\\P2. 線番は電線の両端に表示する");
    }

    DxfWriter& w_;
    SchematicInfo& info_;
    const SchematicOptions& options_;
    int sheetNumber_;
    double originX_;
    Random random_;
    int sheetLines_ = 0;
    int netCounter_ = 0;
    std::vector<std::string> issued_;
    std::vector<std::string> relays_;
    std::array<int, kColumns> terminalCounter_{};
    // Per column its P24 rail (left) and its N24 rail (right).
    std::array<Rail, kColumns* 2> rails_ = [] {
        std::array<Rail, kColumns * 2> rails;
        for (std::size_t k = 0; k < rails.size(); ++k) {
            rails[k].name = k % 2 == 0 ? "P24" : "N24";
        }
        return rails;
    }();
};

void checkOptions(const SchematicOptions& options)
{
    if (options.sheets < 1) {
        throw std::invalid_argument("a schematic needs at least one sheet");
    }
    if (options.linesPerSheet < 1) {
        throw std::invalid_argument("a sheet needs at least one wiring line");
    }
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

namespace {

struct VersionName {
    DxfVersion version;
    std::string_view name;
    std::string_view acad;
};

constexpr std::array<VersionName, 7> kVersions{{{DxfVersion::R12, "R12", "AC1009"},
                                                {DxfVersion::R2000, "R2000", "AC1015"},
                                                {DxfVersion::R2004, "R2004", "AC1018"},
                                                {DxfVersion::R2007, "R2007", "AC1021"},
                                                {DxfVersion::R2010, "R2010", "AC1024"},
                                                {DxfVersion::R2013, "R2013", "AC1027"},
                                                {DxfVersion::R2018, "R2018", "AC1032"}}};

const VersionName& versionName(DxfVersion version)
{
    for (const auto& v : kVersions) {
        if (v.version == version) {
            return v;
        }
    }
    throw std::invalid_argument("unknown DXF version");
}

} // namespace

std::string_view acadVersionString(DxfVersion version)
{
    return versionName(version).acad;
}

std::string_view dxfVersionName(DxfVersion version)
{
    return versionName(version).name;
}

std::optional<DxfVersion> parseDxfVersion(std::string_view text)
{
    const std::string key = lower(text);
    for (const auto& v : kVersions) {
        if (key == lower(v.name) || key == lower(v.acad)) {
            return v.version;
        }
    }
    return std::nullopt;
}

GeneratedDrawing generateSchematic(const SchematicOptions& options)
{
    checkOptions(options);
    GeneratedDrawing result;
    SchematicInfo& info = result.info;
    DxfWriter writer(options, detail::schematicLayers(), detail::schematicBlocks());
    double height = 0.0;
    double right = 0.0;
    for (int s = 0; s < options.sheets; ++s) {
        const double originX = s * (kSheetWidth + kSheetGap);
        SheetBuilder sheet(writer, info, options, options.firstSheetNumber + s, originX);
        height = std::max(height, sheet.build());
        right = originX + kSheetWidth;
    }
    info.sheets = options.sheets;
    info.limMaxX = right;
    info.limMaxY = height;
    info.entities = writer.entities();
    info.records = writer.records();
    info.entitiesByType = writer.entitiesByType();
    result.dxf = writer.finish({info.limMinX, info.limMinY}, {info.limMaxX, info.limMaxY});
    return result;
}

std::string generateSchematicDxf(const SchematicOptions& options)
{
    return generateSchematic(options).dxf;
}

std::vector<GeneratedDrawing> generateProject(const SchematicOptions& options)
{
    checkOptions(options);
    std::vector<GeneratedDrawing> drawings;
    drawings.reserve(static_cast<std::size_t>(options.sheets));
    for (int s = 0; s < options.sheets; ++s) {
        SchematicOptions one = options;
        one.sheets = 1;
        one.firstSheetNumber = options.firstSheetNumber + s;
        drawings.push_back(generateSchematic(one));
    }
    return drawings;
}

std::string_view sizePresetName(SizePreset preset)
{
    switch (preset) {
    case SizePreset::Small:
        return "2k";
    case SizePreset::Medium:
        return "20k";
    case SizePreset::Large:
        return "200k";
    }
    return "2k";
}

std::optional<SizePreset> parseSizePreset(std::string_view name)
{
    const std::string key = lower(name);
    for (SizePreset preset : {SizePreset::Small, SizePreset::Medium, SizePreset::Large}) {
        if (key == sizePresetName(preset)) {
            return preset;
        }
    }
    return std::nullopt;
}

SchematicOptions presetOptions(SizePreset preset, DxfVersion version)
{
    SchematicOptions options;
    options.version = version;
    options.sheets = preset == SizePreset::Small ? 1 : preset == SizePreset::Medium ? 10 : 100;
    // With the inserts, texts and frame of a sheet, 1,170 wiring lines make about 2,000 entities.
    options.linesPerSheet = 1090;
    return options;
}

} // namespace torvane::bench

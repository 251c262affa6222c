/*
 * Turns the wire, relay and terminal lists into JSON with nlohmann's ordered_json, so keys come
 * out in the order they are set. Each public function builds an array holding one object per entry
 * and passes it to document(), which wraps it as {"format": JsonFormatVersion, key: list}. Wire
 * entries nest their nets, and each net nests its number blocks, through netJson; object ids pass
 * through formatObjectIdHex.
 */
#include "cli/json_output.h"

#include <string>

namespace torvane::cli {

namespace {

using Json = nlohmann::ordered_json;

// "format" is set before the list, so with the ordered type it is the first key a reader sees.
Json document(const char* key, Json list)
{
    Json json = Json::object();
    json["format"] = JsonFormatVersion;
    json[key] = std::move(list);
    return json;
}

// A net's "line" and each block's "id" are object ids written as hexadecimal text, while
// "document" stays a plain index into the drawings.
Json netJson(const WireNet& net)
{
    Json blocks = Json::array();
    for (const WireNumberBlock& block : net.numberBlocks)
        blocks.push_back(Json{{"document", block.documentIndex}, {"id", formatObjectIdHex(block.objectId)}});
    return Json{{"document", net.document}, {"line", formatObjectIdHex(net.line)}, {"numberBlocks", std::move(blocks)}};
}

} // namespace

Json wiresJson(const std::vector<WireEntry>& wires)
{
    Json list = Json::array();
    for (const WireEntry& wire : wires) {
        Json nets = Json::array();
        for (const WireNet& net : wire.nets)
            nets.push_back(netJson(net));
        list.push_back(Json{{"number", wire.number},
                            {"sheets", wire.sheets},
                            {"rows", wire.rows},
                            {"markers", wire.markers},
                            {"nets", std::move(nets)}});
    }
    return document("wires", std::move(list));
}

Json relaysJson(const std::vector<RelayEntry>& relays)
{
    Json list = Json::array();
    for (const RelayEntry& relay : relays)
        list.push_back(Json{{"name", relay.name},
                            {"sheet", relay.sheet},
                            {"a", relay.a},
                            {"b", relay.b},
                            {"c", relay.c},
                            {"total", relay.total},
                            {"type", relay.type},
                            {"breakdown", relay.breakdown}});
    return document("relays", std::move(list));
}

Json terminalsJson(const std::vector<TerminalEntry>& terminals)
{
    Json list = Json::array();
    for (const TerminalEntry& terminal : terminals)
        list.push_back(Json{{"row", terminal.row},
                            {"sheet", terminal.sheet},
                            {"number", terminal.number},
                            {"line1", terminal.line1},
                            {"line2", terminal.line2},
                            {"marked", terminal.marked}});
    return document("terminals", std::move(list));
}

} // namespace torvane::cli

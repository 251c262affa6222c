/*
 * Builds the selection filters for the schematic items named in the settings, and reads attribute
 * texts from title, terminal and wire-number blocks. A filter is a list of DXF group-code pairs: 8
 * layer, 0 entity type, 2 block name, 62 colour. readSheetNumber unlocks the layer "TITLE" through
 * a LayerLockRestorer and reads the sheet attribute of the first title block found. It then
 * restores the flag, explicitly on success or from the restorer's destructor during unwinding.
 * checkFilterSettings parses each chosen setting the way a filter would, so a malformed text fails
 * when a command starts.
 */
#include "wiring/drawing_items.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "cad/drawing_queries.h"
#include "geometry/wildcard.h"
#include "shell/atomic_file.h"
#include "shell/error.h"

namespace torvane {

namespace {

cad::Filter insertFilter(const std::string& layer, const std::string& block)
{
    cad::Filter f;
    f.add(8, layer).add(0, "INSERT").add(2, block);
    return f;
}

// The value of the first attribute with exactly that tag, or "".
std::string attributeText(cad::BlockRef& block, const std::string& tag)
{
    if (!block.hasAttributes())
        return {};
    // Tags compare exactly and case-sensitively; when several attributes share the tag, the first
    // one's text is returned.
    for (const auto& attribute : block.attributes())
        if (attribute->tag() == tag)
            return attribute->text();
    return {};
}

// Puts a layer's lock flag back to what it was when the guard was made.
class LayerLockRestorer {
public:
    LayerLockRestorer(std::unique_ptr<cad::Layer> layer, bool wasLocked)
        : layer_(std::move(layer)), wasLocked_(wasLocked)
    {
    }
    // This runs only on paths where restore() was not called, because restore() moves layer_ out.
    ~LayerLockRestorer()
    {
        if (!layer_)
            return;
        // An exception leaving a destructor during unwinding would end the program, so a failure
        // to relock is dropped here.
        try {
            if (layer_->locked() != wasLocked_)
                layer_->setLocked(wasLocked_);
        } catch (const std::exception&) {
            // Nothing more can be done from a destructor; the error that brought us here wins.
        }
    }
    LayerLockRestorer(const LayerLockRestorer&) = delete;
    LayerLockRestorer& operator=(const LayerLockRestorer&) = delete;

    // Unlike the destructor, this lets a failure to set the flag reach the caller. Afterwards the
    // destructor does nothing.
    void restore()
    {
        std::unique_ptr<cad::Layer> layer = std::move(layer_);
        if (layer && layer->locked() != wasLocked_)
            layer->setLocked(wasLocked_);
    }

private:
    std::unique_ptr<cad::Layer> layer_;
    bool wasLocked_;
};

// Unlocks the layer "TITLE" when it is locked; the restorer puts the flag back.
std::optional<LayerLockRestorer> unlockTitleLayer(cad::Document& document)
{
    std::unique_ptr<cad::Layers> layers = document.layers();
    for (int i = 0; i < layers->count(); ++i) {
        std::unique_ptr<cad::Layer> layer = layers->item(i);
        // Only the first layer named exactly "TITLE" is handled; a drawing without one gets
        // nothing unlocked and no restorer.
        if (layer->name() == "TITLE") {
            const bool wasLocked = layer->locked();
            if (wasLocked)
                layer->setLocked(false);
            // The restorer is built in place because it cannot be copied. It is returned even when
            // the layer was unlocked, and then restoring changes nothing.
            return std::optional<LayerLockRestorer>(std::in_place, std::move(layer), wasLocked);
        }
    }
    return std::nullopt;
}

} // namespace

cad::Filter wiringLineFilter(const Settings& s)
{
    cad::Filter f;
    f.add(8, s.wiringLayers).add(0, "LINE").add(62, s.wiringColour);
    return f;
}

cad::Filter junctionMarkFilter(const Settings& s)
{
    return insertFilter(s.junctionMarkLayers, s.junctionMarkBlocks);
}

cad::Filter wireNumberFilter(const Settings& s)
{
    return insertFilter(s.wireNumberLayers, s.wireNumberBlocks);
}

cad::Filter terminalFilter(const Settings& s)
{
    return insertFilter(s.terminalLayers, s.terminalBlocks);
}

std::string readSheetNumber(cad::Document& document, const Settings& settings)
{
    std::string result;
    std::optional<LayerLockRestorer> titleLock = unlockTitleLayer(document);

    SelectionSetGuard set(emptySelectionSet(document, "SSSHEET"));
    // SelectMode::All with no corners selects the whole drawing; only the first member found is
    // read.
    set->select(cad::SelectMode::All, std::nullopt, std::nullopt,
                insertFilter(settings.titleBlockLayers, settings.titleBlockName));
    if (set->count() > 0) {
        std::unique_ptr<cad::Entity> member = set->item(0);
        cad::BlockRef& block = cad::requireBlockRef(*member);
        // The filter treats SHNAME as a wildcard pattern. A pattern "TB*" can select a block
        // "TB2", and this exact comparison then leaves the result "".
        if (block.name() == settings.titleBlockName)
            result = attributeText(block, settings.sheetNumberTag);
    }
    set.erase();

    // Restoring explicitly here reports a relock failure to the caller instead of dropping it in
    // the destructor.
    if (titleLock)
        titleLock->restore();
    return result;
}

std::string readTerminalText(cad::BlockRef& block, const Settings& settings)
{
    std::string result;
    if (!block.hasAttributes())
        return result;
    for (const auto& attribute : block.attributes()) {
        const std::string tag = attribute->tag();
        // A TBATT value replaces what came before. For example, TBATT "X1" followed by TBATT1 "-3"
        // gives "X1-3", and the loop stops at the TBATT1.
        if (tag == settings.terminalTag) {
            result = attribute->text();
        } else if (tag == settings.terminalSuffixTag) {
            result += attribute->text();
            break;
        }
    }
    return result;
}

std::string readWireNumberText(cad::BlockRef& block, const Settings& settings)
{
    return attributeText(block, settings.wireNumberTag);
}

void checkFilterSettings(const Settings& settings, std::span<const std::string_view> keys,
                         const std::filesystem::path& settingsFile)
{
    // Settings are checked in the order of settingFields, so the reported key is the first
    // malformed one in that order, not in keys.
    for (const SettingField& field : settingFields) {
        const auto* member = std::get_if<SettingField::TextMember>(&field.member);
        if (!member || std::find(keys.begin(), keys.end(), field.key) == keys.end())
            continue;
        const std::string& text = settings.*(*member);
        try {
            // WICO is parsed as a colour and the others as wildcard patterns; the pattern is built
            // only to be parsed and is then dropped.
            if (field.key == "WICO")
                cad::filterColour(text);
            else
                geom::WildcardPattern pattern(text);
        } catch (const CadError& e) {
            // Only a CadError is rewrapped with its key; any other exception passes through
            // unchanged.
            if (settingsFile.empty())
                throw SettingsError(UserText(USER_TEXT("torvane", "%1 (setting %2)"), e.userText(), field.key));
            throw SettingsError(UserText(USER_TEXT("torvane", "%1 (setting %2 in %3)"), e.userText(), field.key,
                                         pathToUtf8(settingsFile)));
        }
    }
}

} // namespace torvane

#include "cad/drawing_queries.h"

#include <exception>
#include <optional>

#include "shell/text.h"

namespace torvane {

std::unique_ptr<cad::SelectionSet> GetSelectionSet(cad::Document& document, const std::string& name)
{
    std::unique_ptr<cad::SelectionSets> sets = document.selectionSets();
    const int count = sets->count();
    for (int i = 0; i < count; ++i) {
        if (sets->item(i)->name() == name) {
            std::unique_ptr<cad::SelectionSet> set = sets->item(i);
            set->clear();
            return set;
        }
    }
    return sets->add(name);
}

SelectionSetGuard::~SelectionSetGuard()
{
    if (!set_)
        return;
    try {
        set_->erase();
    } catch (const std::exception&) {
        // Already on an error path or at the end of a routine: the set is left behind, and the
        // next GetSelectionSet of that name empties and reuses it.
    }
}

void SelectionSetGuard::erase()
{
    std::unique_ptr<cad::SelectionSet> set = std::move(set_);
    if (set)
        set->erase();
}

namespace {

// Puts a layer's lock flag back to what it was when the guard was made.
class LayerLockRestorer {
public:
    LayerLockRestorer(std::unique_ptr<cad::Layer> layer, bool wasLocked)
        : layer_(std::move(layer)), wasLocked_(wasLocked)
    {
    }
    ~LayerLockRestorer()
    {
        if (!layer_)
            return;
        try {
            if (layer_->locked() != wasLocked_)
                layer_->setLocked(wasLocked_);
        } catch (const std::exception&) {
            // Nothing more can be done from a destructor; the error that brought us here wins.
        }
    }
    LayerLockRestorer(const LayerLockRestorer&) = delete;
    LayerLockRestorer& operator=(const LayerLockRestorer&) = delete;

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

}  // namespace

std::string GetSheetNumber(cad::Document& document, const Settings& settings)
{
    std::string result;

    std::optional<LayerLockRestorer> titleLock;
    {
        std::unique_ptr<cad::Layers> layers = document.layers();
        for (int i = 0; i < layers->count(); ++i) {
            std::unique_ptr<cad::Layer> layer = layers->item(i);
            if (layer->name() == "TITLE") {
                const bool wasLocked = layer->locked();
                if (wasLocked)
                    layer->setLocked(false);
                titleLock.emplace(std::move(layer), wasLocked);
                break;
            }
        }
    }

    cad::Filter filter;
    filter.add(8, settings.SHLAY).add(0, "INSERT").add(2, settings.SHNAME);

    SelectionSetGuard set(GetSelectionSet(document, "SSSHEET"));
    set->select(cad::SelectMode::All, std::nullopt, std::nullopt, filter);
    if (set->count() > 0) {
        std::unique_ptr<cad::Entity> member = set->item(0);
        cad::BlockRef& block = cad::requireBlockRef(*member);
        if (block.name() == settings.SHNAME && block.hasAttributes()) {
            for (const auto& attribute : block.attributes()) {
                if (attribute->tag() == settings.SHATT) {
                    result = attribute->text();
                    break;
                }
            }
        }
    }
    set.erase();

    if (titleLock)
        titleLock->restore();
    return result;
}

std::string GetAttributeText(cad::BlockRef& block, const Settings& settings)
{
    std::string result;
    if (!block.hasAttributes())
        return result;
    for (const auto& attribute : block.attributes()) {
        const std::string tag = attribute->tag();
        if (tag == settings.TBATT) {
            result = attribute->text();
        } else if (tag == settings.TBATT1) {
            result += attribute->text();
            break;
        }
    }
    return result;
}

namespace {

std::string rowKey(const TextGrid& grid, int row, int firstKeyColumn, int secondKeyColumn)
{
    std::string key;
    if (firstKeyColumn != -1)
        key = grid.cell(row, firstKeyColumn);
    if (secondKeyColumn != -1)
        key += grid.cell(row, secondKeyColumn);
    return key;
}

}  // namespace

void SortGridRows(TextGrid& grid, int firstKeyColumn, int secondKeyColumn)
{
    const int rows = grid.rowCount();
    if (rows < 3)
        return;
    // The exchange sort is quadratic by nature; keys are computed once per row and travel with
    // their rows, so each comparison is a plain text compare.
    std::vector<std::string> keys(static_cast<std::size_t>(rows));
    for (int r = 1; r < rows; ++r)
        keys[static_cast<std::size_t>(r)] = rowKey(grid, r, firstKeyColumn, secondKeyColumn);
    for (int i = 1; i <= rows - 2; ++i) {
        for (int j = i + 1; j <= rows - 1; ++j) {
            auto& ki = keys[static_cast<std::size_t>(i)];
            auto& kj = keys[static_cast<std::size_t>(j)];
            if (compareOrdinalUtf16(ki, kj) > 0) {
                grid.swapRows(i, j);
                std::swap(ki, kj);
            }
        }
    }
}

}  // namespace torvane

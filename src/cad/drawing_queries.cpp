#include "cad/drawing_queries.h"

#include <algorithm>
#include <cstdint>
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
    const auto n = static_cast<std::size_t>(rows - 1);

    // The result is that of an exchange sort: for each position i, every later row whose key is
    // smaller than the key now at i is swapped into i. Equal keys are never swapped, and the
    // order in which equal keys end up is part of the result. Here each position's swaps are
    // found directly, as the successive smaller keys after it, with a minimum tree over key
    // ranks; rows are moved once at the end. Sorted input costs no swap at all.
    std::vector<std::string> keys(n);
    for (std::size_t k = 0; k < n; ++k)
        keys[k] = rowKey(grid, static_cast<int>(k) + 1, firstKeyColumn, secondKeyColumn);
    std::vector<std::size_t> byKey(n);
    for (std::size_t k = 0; k < n; ++k)
        byKey[k] = k;
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](std::size_t a, std::size_t b) { return compareOrdinalUtf16(keys[a], keys[b]) < 0; });
    std::vector<std::uint32_t> rank(n);
    std::uint32_t r = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0 && compareOrdinalUtf16(keys[byKey[k - 1]], keys[byKey[k]]) != 0)
            ++r;
        rank[byKey[k]] = r;
    }

    std::size_t size = 1;
    while (size < n)
        size *= 2;
    constexpr std::uint32_t none = UINT32_MAX;
    std::vector<std::uint32_t> tree(2 * size, none);
    for (std::size_t k = 0; k < n; ++k)
        tree[size + k] = rank[k];
    for (std::size_t k = size - 1; k > 0; --k)
        tree[k] = std::min(tree[2 * k], tree[2 * k + 1]);
    const auto update = [&](std::size_t pos) {
        std::size_t k = size + pos;
        tree[k] = rank[pos];
        for (k /= 2; k > 0; k /= 2)
            tree[k] = std::min(tree[2 * k], tree[2 * k + 1]);
    };
    // The first position >= from whose rank is below limit, or n.
    const auto firstBelow = [&](std::size_t from, std::uint32_t limit) {
        if (from >= n)
            return n;
        std::size_t k = size + from;
        if (tree[k] < limit)
            return from;
        // Climb until a right sibling holds a smaller rank, then descend to its first one.
        for (;;) {
            if (k == 1)
                return n;
            if (k % 2 == 0 && tree[k + 1] < limit) {
                k = k + 1;
                break;
            }
            k /= 2;
        }
        while (k < size)
            k = tree[2 * k] < limit ? 2 * k : 2 * k + 1;
        return k - size;
    };

    std::vector<int> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = static_cast<int>(k) + 1;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t from = i + 1;
        for (;;) {
            const std::size_t j = firstBelow(from, rank[i]);
            if (j >= n)
                break;
            std::swap(rank[i], rank[j]);
            std::swap(order[i], order[j]);
            update(i);
            update(j);
            from = j + 1;
        }
    }
    grid.permuteRows(1, order);
}

}  // namespace torvane

#include "shell/grid_sort.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/text.h"

namespace torvane {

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

// A queue of row indexes whose front can be moved to the back many steps at once, each operation
// in logarithmic time: a treap ordered by position, split and joined again to rotate.
class RotatingQueue {
public:
    void clear()
    {
        nodes_.clear();
        root_ = none;
    }
    std::size_t size() const { return sizeOf(root_); }
    void pushBack(int row)
    {
        nodes_.push_back({row, nextPriority(), none, none, 1});
        root_ = join(root_, static_cast<std::uint32_t>(nodes_.size() - 1));
    }
    // The first `steps` entries (fewer than the size) go to the back, in their order.
    void rotate(std::size_t steps)
    {
        if (steps == 0)
            return;
        auto [front, back] = split(root_, steps);
        root_ = join(back, front);
    }
    void appendTo(std::vector<std::size_t>& out) const
    {
        // In order, without recursion.
        std::vector<std::uint32_t> path;
        std::uint32_t n = root_;
        while (n != none || !path.empty()) {
            while (n != none) {
                path.push_back(n);
                n = nodes_[n].left;
            }
            n = path.back();
            path.pop_back();
            out.push_back(static_cast<std::size_t>(nodes_[n].row));
            n = nodes_[n].right;
        }
    }

private:
    static constexpr std::uint32_t none = UINT32_MAX;
    struct Node {
        int row;
        std::uint32_t priority;
        std::uint32_t left, right;
        std::uint32_t size;
    };
    std::uint32_t sizeOf(std::uint32_t n) const { return n == none ? 0 : nodes_[n].size; }
    void update(std::uint32_t n) { nodes_[n].size = 1 + sizeOf(nodes_[n].left) + sizeOf(nodes_[n].right); }
    std::uint32_t nextPriority()
    {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return seed_;
    }
    std::uint32_t join(std::uint32_t a, std::uint32_t b)
    {
        if (a == none)
            return b;
        if (b == none)
            return a;
        if (nodes_[a].priority > nodes_[b].priority) {
            nodes_[a].right = join(nodes_[a].right, b);
            update(a);
            return a;
        }
        nodes_[b].left = join(a, nodes_[b].left);
        update(b);
        return b;
    }
    // The first `count` entries, and the rest.
    std::pair<std::uint32_t, std::uint32_t> split(std::uint32_t n, std::size_t count)
    {
        if (n == none)
            return {none, none};
        const std::size_t leftSize = sizeOf(nodes_[n].left);
        if (count <= leftSize) {
            auto [a, b] = split(nodes_[n].left, count);
            nodes_[n].left = b;
            update(n);
            return {a, n};
        }
        auto [a, b] = split(nodes_[n].right, count - leftSize - 1);
        nodes_[n].right = a;
        update(n);
        return {n, b};
    }

    std::vector<Node> nodes_;
    std::uint32_t root_ = none;
    std::uint32_t seed_ = 2463534242U;
};

} // namespace

std::vector<std::size_t> exchangeSortOrder(const std::vector<std::string>& keys)
{
    const std::size_t n = keys.size();
    std::vector<std::size_t> order;
    if (n < 2) {
        for (std::size_t k = 0; k < n; ++k)
            order.push_back(k);
        return order;
    }
    // The result is that of an exchange sort: for each position i, every later row whose key is
    // smaller than the key now at i is swapped into i. Equal keys are never swapped, and the
    // order in which equal keys end up is part of the result. That order follows from two
    // properties of the exchange sort, so that no swap needs to be made:
    //  - Rows of keys greater than K never change how the rows of keys up to K move among
    //    themselves: the rows of key K end in the order the sort of just the rows of keys up to
    //    K would give them.
    //  - In that smaller sort K is the greatest key. A row of key K moves only when it stands at
    //    the position being filled: it then goes to where the next smaller row was, behind the
    //    rows of key K that stood between. Reading the rows in their order, the rows of key K
    //    therefore form a queue: each row of key K joins at the back, and each smaller row after
    //    the first row of key K moves the front of the queue to its back. The queue's final
    //    order is the order of the rows of key K in the result.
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

    // smallerBefore[k]: rows before row k with a smaller key (a Fenwick tree over ranks).
    std::vector<std::uint32_t> smallerBefore(n);
    std::vector<std::uint32_t> tree(static_cast<std::size_t>(r) + 2, 0);
    for (std::size_t k = 0; k < n; ++k) {
        std::uint32_t count = 0;
        for (std::size_t i = rank[k]; i > 0; i -= i & (~i + 1))
            count += tree[i];
        smallerBefore[k] = count;
        for (std::size_t i = static_cast<std::size_t>(rank[k]) + 1; i < tree.size(); i += i & (~i + 1))
            ++tree[i];
    }

    // byKey holds the rows of each key together, in row order; the keys before a group are the
    // smaller ones.
    order.reserve(n);
    RotatingQueue queue;
    for (std::size_t first = 0; first < n;) {
        std::size_t last = first + 1;
        while (last < n && rank[byKey[last]] == rank[byKey[first]])
            ++last;
        const auto smallerRows = static_cast<std::uint32_t>(first);
        queue.clear();
        for (std::size_t k = first; k < last; ++k) {
            const std::size_t row = byKey[k];
            if (k > first)
                queue.rotate((smallerBefore[row] - smallerBefore[byKey[k - 1]]) % queue.size());
            queue.pushBack(static_cast<int>(row));
        }
        queue.rotate((smallerRows - smallerBefore[byKey[last - 1]]) % queue.size());
        queue.appendTo(order);
        first = last;
    }
    return order;
}

void sortGridRows(TextGrid& grid, int firstKeyColumn, int secondKeyColumn)
{
    const int rows = grid.rowCount();
    if (rows < 3)
        return;
    std::vector<std::string> keys(static_cast<std::size_t>(rows - 1));
    for (std::size_t k = 0; k < keys.size(); ++k)
        keys[k] = rowKey(grid, static_cast<int>(k) + 1, firstKeyColumn, secondKeyColumn);
    std::vector<int> order;
    order.reserve(keys.size());
    for (const std::size_t k : exchangeSortOrder(keys))
        order.push_back(static_cast<int>(k) + 1);
    grid.permuteRows(1, order);
}

} // namespace torvane

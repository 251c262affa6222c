/*
 * Keeps a per-thread stack of freed 64-byte blocks. takeHandleMemory pops one when the request
 * fits and the stack is not empty, and otherwise goes to operator new. giveHandleMemory pushes a
 * fitting block back until 4096 are held; past that, blocks go to the heap. A thread_local Closer,
 * set up by the thread's first take, frees the stack when the thread ends.
 */
#include "engine/handle_memory.h"

#include <new>

namespace torvane::engine {
namespace {

class HandleMemory {
public:
    static constexpr std::size_t blockSize = 64;

    static void* take(std::size_t size)
    {
        State& state = state_;
        if (size > blockSize || state.free == nullptr)
            return ::operator new(size > blockSize ? size : blockSize);
        Node* node = state.free;
        state.free = node->next;
        --state.count;
        return node;
    }
    static void give(void* block, std::size_t size) noexcept
    {
        State& state = state_;
        // Once the closer has run, nothing would free a pushed block, so blocks are returned to
        // the heap instead.
        if (size > blockSize || state.closed || state.count >= kept) {
            ::operator delete(block);
            return;
        }
        auto* node = static_cast<Node*>(block);
        node->next = state.free;
        state.free = node;
        ++state.count;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kept = 4096;
    struct State {
        Node* free = nullptr;
        std::size_t count = 0;
        bool closed = false;
    };
    // Gives the blocks back when the thread ends; handles dropped after that go to the heap.
    struct Closer {
        ~Closer()
        {
            State& state = state_;
            state.closed = true;
            while (state.free != nullptr) {
                Node* next = state.free->next;
                ::operator delete(state.free);
                state.free = next;
            }
            state.count = 0;
        }
    };
    static thread_local State state_;
    static thread_local Closer closer_;

public:
    // Registers the thread's closer on its first use.
    static void touch() noexcept { static_cast<void>(&closer_); }
};

thread_local HandleMemory::State HandleMemory::state_;
thread_local HandleMemory::Closer HandleMemory::closer_;

} // namespace

void* takeHandleMemory(std::size_t size)
{
    HandleMemory::touch();
    return HandleMemory::take(size);
}

void giveHandleMemory(void* block, std::size_t size) noexcept
{
    HandleMemory::give(block, size);
}

} // namespace torvane::engine

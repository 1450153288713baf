#pragma once
// The memory of one loaded settings document: its groups, their child and attribute lists come
// from a few large blocks instead of one heap block each, so that dropping a large tree frees a
// handful of blocks rather than leaving hundreds of thousands of small ones for the allocator to
// merge again. Nothing is freed on its own; the blocks go when the last group made from them
// does, so a group kept after its tree (or moved into another) stays valid. The room a list
// outgrows stays taken until then, at most about what that list has grown to.
//
// Like the rest of a settings tree, an arena is used from one thread at a time.
#include "core/Types.h"

#include <atomic>
#include <cstddef>
#include <memory_resource>

namespace lv::core {

class CSettingsArena final : public std::pmr::memory_resource
{
public:
    // A new arena, held once by the caller.
    static CSettingsArena* Create();

    void AddRef() { m_Holders.fetch_add(1, std::memory_order_relaxed); }
    // The last holder frees every block.
    void Release();

    // Arenas not yet freed, in the whole process.
    static u32 GetLiveCount();

private:
    CSettingsArena();
    ~CSettingsArena() override;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override;

    struct CBlock
    {
        CBlock* Next;
        std::size_t Size; // usable bytes after this header
    };

    std::atomic<u32> m_Holders{1};
    CBlock* m_Blocks = nullptr;
    char* m_Free = nullptr; // the unused part of the newest block
    char* m_End = nullptr;
    std::size_t m_NextBlock; // usable size of the next block
};

// The allocator through which a group and its count are made in an arena: each block taken holds
// the arena, each block handed back lets it go.
template <typename T>
class CSettingsArenaAllocator
{
public:
    using value_type = T;

    explicit CSettingsArenaAllocator(CSettingsArena* arena) noexcept : m_Arena(arena) {}
    template <typename U>
    CSettingsArenaAllocator(const CSettingsArenaAllocator<U>& other) noexcept : m_Arena(other.GetArena())
    {
    }

    T* allocate(std::size_t count)
    {
        void* p = m_Arena->allocate(count * sizeof(T), alignof(T));
        m_Arena->AddRef();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t count) noexcept
    {
        m_Arena->deallocate(p, count * sizeof(T), alignof(T));
        m_Arena->Release();
    }

    CSettingsArena* GetArena() const noexcept { return m_Arena; }

    template <typename U>
    bool operator==(const CSettingsArenaAllocator<U>& other) const noexcept
    {
        return m_Arena == other.GetArena();
    }

private:
    CSettingsArena* m_Arena;
};

} // namespace lv::core

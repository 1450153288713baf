#include "core/SettingsArena.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace lv::core {

namespace {

std::atomic<u32> g_LiveSettingsArenas{0};

// The first block suits a small layout file; later ones double up to a size the heap keeps and
// hands out again, rather than pages mapped afresh (and faulted in) for every large document.
constexpr std::size_t kFirstArenaBlock = 16 * 1024;
constexpr std::size_t kLargestArenaBlock = 1024 * 1024;
// How far ahead of the next allocation its memory is asked for, in bytes.
constexpr std::size_t kWriteAhead = 1024, kLine = 64;

} // namespace

CSettingsArena* CSettingsArena::Create()
{
    return new CSettingsArena;
}

CSettingsArena::CSettingsArena() : m_NextBlock(kFirstArenaBlock)
{
    g_LiveSettingsArenas.fetch_add(1, std::memory_order_relaxed);
}

CSettingsArena::~CSettingsArena()
{
    while (m_Blocks) {
        CBlock* next = m_Blocks->Next;
        ::operator delete(m_Blocks);
        m_Blocks = next;
    }
    g_LiveSettingsArenas.fetch_sub(1, std::memory_order_relaxed);
}

void CSettingsArena::Release()
{
    if (m_Holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

u32 CSettingsArena::GetLiveCount()
{
    return g_LiveSettingsArenas.load(std::memory_order_relaxed);
}

void* CSettingsArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
    const auto aligned = [alignment](char* p) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<char*>((at + alignment - 1) & ~(std::uintptr_t(alignment) - 1));
    };
    char* p = m_Free ? aligned(m_Free) : nullptr;
    if (!p || p > m_End || static_cast<std::size_t>(m_End - p) < bytes) {
        // A request larger than the next block gets a block of its own size.
        const std::size_t size = std::max(m_NextBlock, bytes + alignment);
        m_NextBlock = std::min(m_NextBlock * 2, kLargestArenaBlock);
        auto* block = static_cast<CBlock*>(::operator new(sizeof(CBlock) + size));
        block->Next = m_Blocks;
        block->Size = size;
        m_Blocks = block;
        m_Free = reinterpret_cast<char*>(block + 1);
        m_End = m_Free + size;
        p = aligned(m_Free);
    }
    m_Free = p + bytes;
    // The memory just ahead is asked for, to be written: a large document's tree is written
    // into memory out of the cache, and each group's counts are changed by locked instructions
    // that wait for every earlier write, so a write that misses would stall the load each time.
    if (m_End - m_Free > static_cast<std::ptrdiff_t>(kWriteAhead + kLine)) {
        __builtin_prefetch(m_Free + kWriteAhead, 1, 3);
        __builtin_prefetch(m_Free + kWriteAhead + kLine, 1, 3);
    }
    return p;
}

void CSettingsArena::do_deallocate(void* /*p*/, std::size_t /*bytes*/, std::size_t /*alignment*/)
{
    // Kept until the whole arena goes.
}

bool CSettingsArena::do_is_equal(const std::pmr::memory_resource& other) const noexcept
{
    return this == &other;
}

} // namespace lv::core

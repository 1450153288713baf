#include "core/SettingsRefCountedConstString.h"

#include "core/Log.h"
#include "platform/HugePages.h"

#include <cinttypes>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace lv::core {

struct CSettingsRefCountedConstString::CEntry
{
    std::string Text;
    u32 Hash = 0; // the low half of the text's hash, which places it in the index
    u32 Id = 0;   // its number in the pool's slabs, plus 1
    u32 Count = 0;
    bool Unreferenced = false; // on the pool's list of entries whose count fell to 0
};

namespace {

using CPoolEntry = CSettingsRefCountedConstString::CEntry;

// Entries are made in slabs of this many and never move; an entry's number finds it again.
constexpr u32 kSlabEntryBits = 10;
constexpr u32 kSlabEntries = u32(1) << kSlabEntryBits;
using CEntrySlabs = std::vector<std::unique_ptr<CPoolEntry[]>>;

// The pool's index: open addressing with linear probing over slots that hold the low half of
// each entry's hash beside its number, so that finding a value mostly costs one cache line of
// slots and one of the entry, however large the pool grows (a node-based map walks a bucket and
// a chain of nodes, each a cache miss once the pool outgrows the cache). Slots of 8 bytes keep
// the table of a large pool, where nearly every new text lands on a slot out of the cache, at
// half the size of a pointer and a full hash each.
class CEntryIndex
{
public:
    explicit CEntryIndex(const CEntrySlabs& slabs) : m_Entries(slabs) { Resize(m_Slots, kFirstCapacity); }

    CPoolEntry* Find(std::string_view text, u32 hash) const
    {
        for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const CSlot slot = m_Slots[at];
            if (!slot.Id)
                return nullptr;
            if (slot.Hash == hash) {
                CPoolEntry* entry = EntryOf(slot.Id);
                if (std::string_view(entry->Text) == text)
                    return entry;
            }
        }
    }

    // Asks for the cache line of a text's home slot.
    void Prefetch(u32 hash) const { __builtin_prefetch(&m_Slots[hash & Mask()]); }

    void Insert(const CPoolEntry* entry)
    {
        // At most half full, so that probes stay short.
        if ((m_Count + 1) * 2 > m_Slots.size())
            Grow();
        Place(m_Slots, entry->Hash, entry->Id);
        ++m_Count;
    }

    // Asks for the cache line of the entry's home slot.
    void Prefetch(const CPoolEntry& entry) const { Prefetch(entry.Hash); }

    // Takes the entry out (it is not freed); later slots of its run move back, so that no probe
    // ever stops short of what it looks for.
    void Erase(const CPoolEntry* entry)
    {
        size_t hole = entry->Hash & Mask();
        while (m_Slots[hole].Id != entry->Id)
            hole = (hole + 1) & Mask();
        for (size_t at = (hole + 1) & Mask(); m_Slots[at].Id; at = (at + 1) & Mask()) {
            const size_t home = m_Slots[at].Hash & Mask();
            // The slot may move to the hole when its home is not cyclically in (hole, at].
            const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
            if (!stays) {
                m_Slots[hole] = m_Slots[at];
                hole = at;
            }
        }
        m_Slots[hole] = CSlot{};
        --m_Count;
    }

private:
    struct CSlot
    {
        u32 Hash = 0;
        u32 Id = 0; // 0 for a free slot
    };
    static constexpr size_t kFirstCapacity = 1024;

    size_t Mask() const { return m_Slots.size() - 1; }

    CPoolEntry* EntryOf(u32 id) const
    {
        const u32 at = id - 1;
        return &m_Entries[at >> kSlabEntryBits][at & (kSlabEntries - 1)];
    }

    static void Place(std::vector<CSlot>& slots, u32 hash, u32 id)
    {
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        while (slots[at].Id)
            at = (at + 1) & mask;
        slots[at] = CSlot{hash, id};
    }

    // Advised before the slots are first written: a large pool's table spans megabytes that
    // every new text lands in at random.
    static void Resize(std::vector<CSlot>& slots, size_t count)
    {
        slots.reserve(count);
        platform::AdviseHugePages(slots.data(), slots.capacity() * sizeof(CSlot));
        slots.resize(count);
    }

    void Grow()
    {
        std::vector<CSlot> larger;
        Resize(larger, m_Slots.size() * 2);
        for (const CSlot& slot : m_Slots)
            if (slot.Id)
                Place(larger, slot.Hash, slot.Id);
        m_Slots.swap(larger);
    }

    const CEntrySlabs& m_Entries;
    std::vector<CSlot> m_Slots; // a power of two in size
    size_t m_Count = 0;
};

struct StringPool
{
    // How many new texts ahead a free entry is asked for.
    static constexpr size_t kEntriesAhead = 4;

    CEntrySlabs Slabs;
    CEntryIndex Index{Slabs};
    // Every entry whose count fell to 0 since the last collection (some may be referenced
    // again), so that a collection costs what it frees, not the size of the whole pool: a large
    // tree dropped in a large pool would otherwise walk the pool again at every tenth of it.
    std::vector<CPoolEntry*> Unreferenced;
    u64 TotalBytes = 0;
    u64 ReferencedBytes = 0;
    // Entries are made in slabs and freed ones kept for the next value: a large tree's values
    // come and go by the hundred thousand, and as separate heap blocks each they would leave
    // that many small blocks for the allocator to merge again after every tree dropped.
    std::vector<CPoolEntry*> FreeEntries;
    CPoolEntry* Empty = nullptr;

    CPoolEntry* NewEntry()
    {
        if (FreeEntries.empty()) {
            const u32 first = static_cast<u32>(Slabs.size()) << kSlabEntryBits;
            Slabs.emplace_back(new CPoolEntry[kSlabEntries]);
            CPoolEntry* slab = Slabs.back().get();
            FreeEntries.reserve(FreeEntries.size() + kSlabEntries);
            for (u32 i = kSlabEntries; i-- > 0;) {
                slab[i].Id = first + i + 1;
                FreeEntries.push_back(&slab[i]);
            }
        }
        CPoolEntry* entry = FreeEntries.back();
        FreeEntries.pop_back();
        // The entries freed by a large tree lie wherever its values were, out of the cache: the
        // ones the next few new texts take are asked for now, to be written.
        if (FreeEntries.size() > kEntriesAhead)
            __builtin_prefetch(FreeEntries[FreeEntries.size() - 1 - kEntriesAhead], 1, 3);
        return entry;
    }

    void FreeEntry(CPoolEntry* entry)
    {
        // A long text's own block goes now; the entry is kept.
        std::string().swap(entry->Text);
        entry->Hash = 0; // its number stays
        entry->Count = 0;
        entry->Unreferenced = false;
        FreeEntries.push_back(entry);
    }
};

// The index keeps the low half of a text's hash: it places the entry and tells most other
// entries apart without reading them.
u32 HashOf(std::string_view text)
{
    return static_cast<u32>(std::hash<std::string_view>()(text));
}

// Never destroyed: values held by static objects may be released at process exit.
StringPool& Pool()
{
    static StringPool* pool = [] {
        auto* made = new StringPool;
        // The empty text, which every value moved from holds, is there from the start and held
        // for good, so that moving a value never has to look it up or count it in.
        CPoolEntry* empty = made->NewEntry();
        empty->Hash = HashOf(std::string_view());
        empty->Count = 1;
        made->Index.Insert(empty);
        made->TotalBytes = made->ReferencedBytes = 1;
        made->Empty = empty;
        return made;
    }();
    return *pool;
}

CPoolEntry* Intern(std::string_view text, u32 hash)
{
    StringPool& pool = Pool();
    if (CPoolEntry* found = pool.Index.Find(text, hash))
        return found;
    CPoolEntry* entry = pool.NewEntry();
    entry->Text.assign(text.data(), text.size());
    entry->Hash = hash;
    pool.Index.Insert(entry);
    pool.TotalBytes += text.size() + 1;
    return entry;
}

void AddRef(CPoolEntry* entry)
{
    if (entry->Count++ == 0)
        Pool().ReferencedBytes += entry->Text.size() + 1;
}

// What a value moved from holds.
CPoolEntry* EmptyEntry()
{
    return Pool().Empty;
}

} // namespace

CSettingsRefCountedConstString::CSettingsRefCountedConstString()
    : CSettingsRefCountedConstString(std::string_view())
{
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(const std::string& text)
    : CSettingsRefCountedConstString(std::string_view(text))
{
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(const char* text)
    : CSettingsRefCountedConstString(text ? std::string_view(text) : std::string_view())
{
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(std::string_view text)
    : m_Entry(Intern(text, HashOf(text)))
{
    AddRef(m_Entry);
}

CSettingsRefCountedConstString::CLookup CSettingsRefCountedConstString::PrepareLookup(std::string_view text)
{
    CLookup lookup;
    lookup.m_Hash = HashOf(text);
    Pool().Index.Prefetch(lookup.m_Hash);
    return lookup;
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(std::string_view text, CLookup lookup)
    : m_Entry(Intern(text, lookup.m_Hash))
{
    AddRef(m_Entry);
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(const CSettingsRefCountedConstString& other)
    : m_Entry(other.m_Entry)
{
    AddRef(m_Entry);
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(CSettingsRefCountedConstString&& other) noexcept
    : m_Entry(other.m_Entry)
{
    other.m_Entry = EmptyEntry();
    AddRef(other.m_Entry);
}

CSettingsRefCountedConstString::~CSettingsRefCountedConstString()
{
    Release();
}

CSettingsRefCountedConstString&
CSettingsRefCountedConstString::operator=(const CSettingsRefCountedConstString& other)
{
    // Taken first, so that assigning a value to itself never drops its entry.
    CEntry* entry = other.m_Entry;
    AddRef(entry);
    Release();
    m_Entry = entry;
    return *this;
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(CSettingsRefCountedConstString&& other) noexcept
{
    // Swapped: the other releases this value's old entry when it goes.
    std::swap(m_Entry, other.m_Entry);
    return *this;
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(const std::string& text)
{
    return *this = CSettingsRefCountedConstString(text);
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(const char* text)
{
    return *this = CSettingsRefCountedConstString(text);
}

const std::string& CSettingsRefCountedConstString::GetString() const
{
    return m_Entry->Text;
}

void CSettingsRefCountedConstString::Release()
{
    StringPool& pool = Pool();
    if (--m_Entry->Count == 0) {
        pool.ReferencedBytes -= m_Entry->Text.size() + 1;
        if (!m_Entry->Unreferenced) {
            m_Entry->Unreferenced = true;
            pool.Unreferenced.push_back(m_Entry);
        }
    }
    m_Entry = nullptr;
    const u64 total = pool.TotalBytes;
    if (total > kCollectMinBytes && (total - pool.ReferencedBytes) * 100 / total > kCollectMaxWastePercent)
        CollectGarbage();
}

void CSettingsRefCountedConstString::CollectGarbage()
{
    StringPool& pool = Pool();
    CLog& log = CLog::Instance();
    log.Print("core", 0, "CSettingsRefCountedConstString strings gc start. bytes: %" PRIu64, pool.TotalBytes);
    std::vector<CPoolEntry*> candidates;
    candidates.swap(pool.Unreferenced);
    // After a large tree is dropped its entries and their index slots are all out of the cache,
    // each at its own place: both are asked for a few entries ahead (the slot once the entry is
    // at hand), so that the misses overlap instead of coming one after another.
    constexpr size_t kEntriesAhead = 16, kSlotsAhead = 8;
    const size_t count = candidates.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kEntriesAhead < count)
            __builtin_prefetch(candidates[i + kEntriesAhead]);
        if (i + kSlotsAhead < count)
            pool.Index.Prefetch(*candidates[i + kSlotsAhead]);
        CPoolEntry* entry = candidates[i];
        entry->Unreferenced = false;
        if (entry->Count != 0)
            continue;
        pool.TotalBytes -= entry->Text.size() + 1;
        pool.Index.Erase(entry);
        pool.FreeEntry(entry);
    }
    // The list's storage is kept for the next round.
    candidates.clear();
    pool.Unreferenced.swap(candidates);
    log.Print("core", 0, "CSettingsRefCountedConstString strings gc end. bytes: %" PRIu64, pool.TotalBytes);
}

u64 CSettingsRefCountedConstString::GetTotalBytes()
{
    return Pool().TotalBytes;
}

u64 CSettingsRefCountedConstString::GetReferencedBytes()
{
    return Pool().ReferencedBytes;
}

} // namespace lv::core

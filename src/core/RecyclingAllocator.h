#pragma once
// An allocator for node-based containers (std::map, std::list) that keeps the nodes it is given
// back and hands them out again, so that a container whose entries come and go every few frames
// (the sounds being played) stops touching the heap once it has grown to its working size.
// Single objects only are recycled; the kept nodes of each node type are shared by every
// container of that type on one thread and live until the thread ends.
#include <cstddef>
#include <new>
#include <vector>

namespace lv::core {

template <typename T>
class CRecyclingAllocator
{
public:
    using value_type = T;

    CRecyclingAllocator() = default;
    template <typename U>
    CRecyclingAllocator(const CRecyclingAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count == 1 && !Gone() && !Kept().Nodes.empty()) {
            std::vector<T*>& kept = Kept().Nodes;
            T* node = kept.back();
            kept.pop_back();
            return node;
        }
        return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(alignof(T))));
    }

    void deallocate(T* node, std::size_t count) noexcept
    {
        if (count == 1 && !Gone()) {
            Kept().Nodes.push_back(node);
            return;
        }
        ::operator delete(node, std::align_val_t(alignof(T)));
    }

    template <typename U>
    bool operator==(const CRecyclingAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    struct SKept
    {
        std::vector<T*> Nodes;
        ~SKept()
        {
            // A container that outlives the thread's kept nodes frees its own from now on.
            Gone() = true;
            for (T* node : Nodes)
                ::operator delete(node, std::align_val_t(alignof(T)));
        }
    };
    static bool& Gone()
    {
        thread_local bool gone = false;
        return gone;
    }
    static SKept& Kept()
    {
        thread_local SKept kept;
        return kept;
    }
};

} // namespace lv::core

#pragma once
// An allocator for node-based containers (std::map, std::list) that keeps the nodes it is given
// back and hands them out again, so that a container whose entries come and go every few frames
// (the sounds being played) stops touching the heap once it has grown to its working size.
// Single objects only are recycled; the kept nodes of each node type are shared by every
// container of that type on one thread and live until the thread ends. A kept node holds the
// link to the next one itself, so that keeping it never allocates either.
#include <cstddef>
#include <new>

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
        if (count == 1 && !Gone()) {
            SKept& kept = Kept();
            if (SFreeNode* node = kept.Head) {
                kept.Head = node->Next;
                node->~SFreeNode();
                return reinterpret_cast<T*>(node);
            }
        }
        return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(alignof(T))));
    }

    void deallocate(T* node, std::size_t count) noexcept
    {
        static_assert(sizeof(T) >= sizeof(SFreeNode) && alignof(T) >= alignof(SFreeNode),
                      "a kept node must have room for its link");
        if (count == 1 && !Gone()) {
            SKept& kept = Kept();
            kept.Head = ::new (static_cast<void*>(node)) SFreeNode{kept.Head};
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
    // What a kept node's storage holds: the next kept node.
    struct SFreeNode
    {
        SFreeNode* Next;
    };

    struct SKept
    {
        SFreeNode* Head = nullptr;
        ~SKept()
        {
            // A container that outlives the thread's kept nodes frees its own from now on.
            Gone() = true;
            while (SFreeNode* node = Head) {
                Head = node->Next;
                node->~SFreeNode();
                ::operator delete(static_cast<void*>(node), std::align_val_t(alignof(T)));
            }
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

#pragma once

#include <cstddef>
#include <new>

namespace Zudad {

// The framework's allocator: the C heap. Out of line, so that the compiler pairs the class's own
// new and delete with each other rather than with the malloc and free inside them.
struct StdAlloc {
    static void* Allocate(std::size_t size);
    static void Free(void* p) noexcept;
};

// Empty base of every framework class: objects of its subclasses live on the allocator's heap
// (malloc and free for StdAlloc), whatever the rest of the program replaces global new with.
template <class Alloc> class AllocObject {
public:
    static void* operator new(std::size_t size) {
        if (void* p = Alloc::Allocate(size)) {
            return p;
        }
        throw std::bad_alloc();
    }
    static void* operator new[](std::size_t size) { return operator new(size); }
    static void operator delete(void* p) noexcept { Alloc::Free(p); }
    static void operator delete[](void* p) noexcept { Alloc::Free(p); }
    // Declaring the class-specific forms hides the global placement form; keep it usable.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

} // namespace Zudad

#pragma once

// Memory from malloc for the buffers that grow with a picture. Running out of memory is then
// std::bad_alloc, reported as "out of memory", in every build: operator new under the address
// sanitizer ends the program outright where malloc may say no.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace korvena {

template <typename T> struct MallocAllocator {
    using value_type = T;

    MallocAllocator() = default;
    template <typename U> MallocAllocator(const MallocAllocator<U> &) {}

    T *allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void *memory = std::malloc(count * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T *>(memory);
    }
    void deallocate(T *memory, size_t) noexcept { std::free(memory); }

    template <typename U> bool operator==(const MallocAllocator<U> &) const { return true; }
};

// Bytes of a written picture, held in memory.
using ByteString = std::basic_string<char, std::char_traits<char>, MallocAllocator<char>>;

template <typename T> using MallocVector = std::vector<T, MallocAllocator<T>>;

} // namespace korvena

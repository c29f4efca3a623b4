// The simulated SRAM's bytes. They start on a page, as a driver's mapping of
// the memory does: copies between them and a caller's buffer placed alike
// then run as fast as between any two such buffers, which makes the
// simulated device as fast as memory, not slower for where the heap put it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace rb24sim {

template <typename T> struct page_aligned_allocator {
    using value_type = T;
    static constexpr std::align_val_t page{4096};

    page_aligned_allocator() = default;
    template <typename U> page_aligned_allocator(const page_aligned_allocator<U> &) {}

    T *allocate(size_t n) { return static_cast<T *>(::operator new(n * sizeof(T), page)); }
    void deallocate(T *p, size_t) { ::operator delete(p, page); }

    template <typename U> bool operator==(const page_aligned_allocator<U> &) const { return true; }
    template <typename U> bool operator!=(const page_aligned_allocator<U> &) const { return false; }
};

using device_bytes = std::vector<uint8_t, page_aligned_allocator<uint8_t>>;

} // namespace rb24sim

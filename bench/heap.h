// Heap in use, for the memory benchmarks.
#pragma once

#include <malloc.h>

#include <cstddef>

// Large blocks included: malloc hands those out as mappings of their own (counted apart from
// the rest), and where that starts moves up as a run frees large blocks, so counting only
// the rest would make a figure depend on what ran before it.
inline size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// How much memory the process holds: what the system reports, and what the
// allocator has handed out.
#pragma once

namespace velmora::testing {

enum class FreePages { KeepThem, HandBackFirst };

// Resident size in KiB; by default after handing the allocator's free pages
// back, so that only memory still in use is counted.
long residentKiB(FreePages freePages = FreePages::HandBackFirst);

// Bytes the allocator has handed out and not had back, large blocks of their
// own pages included, or -1 where the C library does not say. Unlike the
// resident size it moves by the byte, not by the page, so a few bytes kept
// per trip show within a few thousand trips.
long long heapInUseBytes();

} // namespace velmora::testing

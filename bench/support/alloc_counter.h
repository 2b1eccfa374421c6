#pragma once
// Heap allocations made by this program so far: lets a benchmark show its steady state makes none.

namespace bench {
long allocationCount();
}

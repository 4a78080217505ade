#pragma once
// Fits a table's header view to its content. A table only picks up a new header height when the
// header is assigned, so a header whose size changed is assigned again. Main thread only.

namespace platform {
class ListView;
}  // namespace platform

namespace zova {

// Measures the table's header at its current width (the table's own width while the header has
// none yet), required horizontally and at the lowest vertical priority from a height of 0. When
// the measured size differs from the header's frame, the frame takes it at the same origin and
// the header is assigned to the table again. Answers whether the size changed; no header: false.
bool sizeTableHeaderToFit(platform::ListView& table);

}  // namespace zova

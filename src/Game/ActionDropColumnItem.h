#pragma once
// One queued fall of a column: the destination row, and whether it starts in the same tick as the
// item before it (pieces sliding down after a clear fall together; new pieces one tick apart).
struct ActionDropColumnItem {
    int row = 0;
    bool together = false;
};

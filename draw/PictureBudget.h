#pragma once

// One memory budget for the pictures a process holds at once: several renders in parallel (a
// batch on every core) wait for each other's pictures rather than together exceed what one
// picture may take.

#include <cstdint>

namespace korvena {

class PictureBudget {
public:
    // Takes `bytes` for a picture, waiting while the pictures that other threads hold leave too
    // little of `budget`. Never waits when nothing else is held (a picture within the limit
    // always fits alone), nor when this thread holds a picture already: a thread never waits
    // for itself.
    static void Take(uint64_t bytes, uint64_t budget);
    // Gives back what Take took.
    static void Give(uint64_t bytes);
    // What all pictures hold now.
    static uint64_t Held();
};

// Bytes of the budget held for as long as it lives, for a picture made outside TImage (an
// enlargement, a reduction).
class BudgetShare {
public:
    BudgetShare(uint64_t bytes, uint64_t budget) : bytes_(bytes) {
        PictureBudget::Take(bytes, budget);
    }
    ~BudgetShare() { PictureBudget::Give(bytes_); }
    BudgetShare(const BudgetShare &) = delete;
    BudgetShare &operator=(const BudgetShare &) = delete;

private:
    uint64_t bytes_;
};

} // namespace korvena

/*
 * Counts picture bytes across the process under one mutex, with a per-thread count beside it. Give
 * lowers both and wakes every waiter.
 */
#include "korvena/draw/PictureBudget.h"

#include <condition_variable>
#include <mutex>

namespace korvena {

namespace {

std::mutex guard;
std::condition_variable released;
uint64_t held = 0;
thread_local uint64_t heldHere = 0;

} // namespace

void PictureBudget::Take(uint64_t bytes, uint64_t budget) {
    std::unique_lock lock(guard);
    // A thread already holding bytes passes at once, so it never waits on itself.
    released.wait(lock, [&] { return heldHere > 0 || held == 0 || held + bytes <= budget; });
    held += bytes;
    heldHere += bytes;
}

void PictureBudget::Give(uint64_t bytes) {
    {
        const std::lock_guard lock(guard);
        held -= bytes;
        heldHere -= bytes;
    }
    released.notify_all();
}

uint64_t PictureBudget::Held() {
    const std::lock_guard lock(guard);
    return held;
}

} // namespace korvena

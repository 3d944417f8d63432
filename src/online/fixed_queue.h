// A ring of fixed records between the game's pass and a link's side: nothing in it allocates,
// so the pass can queue and take while it runs. Not locked; a link with threads holds its
// own lock around it.
#pragma once

#include <array>
#include <cstddef>

template <typename Item, std::size_t Capacity>
class FixedQueue {
  public:
    static_assert(Capacity > 0, "a queue holds at least one item");

    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == Capacity; }
    std::size_t size() const { return count_; }

    // False, and nothing kept, when the queue is full.
    bool push(const Item& item) {
        if (full()) {
            return false;
        }
        items_[(first_ + count_) % Capacity] = item;
        ++count_;
        return true;
    }

    // Keeps the item whatever happens: when full, the oldest one goes to make room.
    void push_dropping_oldest(const Item& item) {
        if (full()) {
            drop_oldest();
        }
        push(item);
    }

    // False when there is nothing to take.
    bool pop(Item& item) {
        if (empty()) {
            return false;
        }
        item = items_[first_];
        drop_oldest();
        return true;
    }

  private:
    void drop_oldest() {
        first_ = (first_ + 1) % Capacity;
        --count_;
    }

    std::array<Item, Capacity> items_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

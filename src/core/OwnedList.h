/*
 * Owns its elements through a vector of unique_ptr, so the list alone frees them, and Take hands
 * one out to the caller. Copying clones each element through T's copy constructor, while moves
 * pass the pointers over unchanged. Raw pointers from Add, Insert, operator[], At and Last stay
 * valid while the element remains in the list.
 */
#pragma once
// An ordered list that owns its elements through unique_ptr and copies deeply, so a
// record holding one (a merge task and its sub-tasks) stays an ordinary value.
#include <memory>
#include <vector>

namespace quavix::core {

template <typename T> class OwnedList {
public:
    OwnedList() = default;
    OwnedList(const OwnedList& other) { CopyFrom(other); }
    OwnedList& operator=(const OwnedList& other) {
        if (this != &other) {
            // The self-assignment check matters: without it, clearing first would destroy the
            // source before it was copied.
            m_items.clear();
            CopyFrom(other);
        }
        return *this;
    }
    OwnedList(OwnedList&&) noexcept = default;
    OwnedList& operator=(OwnedList&&) noexcept = default;

    T* Add(std::unique_ptr<T> item) {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    // The index must lie in 0..Count(); Count() appends.
    T* Insert(int index, std::unique_ptr<T> item) {
        m_items.insert(m_items.begin() + index, std::move(item));
        return m_items[static_cast<size_t>(index)].get();
    }
    // Ownership passes to the caller, and later elements shift down by one.
    std::unique_ptr<T> Take(int index) {
        auto item = std::move(m_items[static_cast<size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        return item;
    }
    void Delete(int index) { m_items.erase(m_items.begin() + index); }
    // The target index counts after the removal: Move(0, 2) on [a, b, c] takes a, leaving [b, c],
    // then inserts it at 2, giving [b, c, a].
    void Move(int from, int to) {
        auto item = Take(from);
        Insert(to, std::move(item));
    }
    void Clear() { m_items.clear(); }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Unchecked access; At answers nullptr for an index out of range instead.
    T* operator[](int index) const { return m_items[static_cast<size_t>(index)].get(); }
    T* At(int index) const {
        return index >= 0 && index < Count() ? m_items[static_cast<size_t>(index)].get()
                                             : nullptr;
    }
    T* Last() const { return m_items.empty() ? nullptr : m_items.back().get(); }

    // Iteration yields the owning unique_ptr entries, not T pointers.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    void CopyFrom(const OwnedList& other) {
        m_items.reserve(other.m_items.size());
        for (const auto& item : other.m_items)
            m_items.push_back(std::make_unique<T>(*item));
    }

    std::vector<std::unique_ptr<T>> m_items;
};

} // namespace quavix::core

// The program's ordered list: entries in order, insertion at the front,
// removal at a position, iteration from the front.
#pragma once

#include <cstddef>
#include <list>

template <typename T>
class CListData {
public:
    using iterator = typename std::list<T>::iterator;
    using const_iterator = typename std::list<T>::const_iterator;

    void AddFront(const T& entry) { entries_.push_front(entry); }
    iterator Remove(iterator at) { return entries_.erase(at); }
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::list<T> entries_;
};

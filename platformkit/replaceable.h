// One platform effect that tests replace: the installed function stands in
// for the real call. It is read under a lock, so a worker thread sees either
// the old function or the new one, whole.
#pragma once

#include <mutex>
#include <utility>

template <typename Function>
class CReplaceable {
public:
    // Installs the replacement (an empty one brings the real call back) and
    // answers the one installed before.
    Function Replace(Function replacement) {
        std::lock_guard<std::mutex> guard(lock_);
        std::swap(current_, replacement);
        return replacement;
    }
    // A copy of the installed function, empty when none is: the caller calls
    // it outside the lock.
    Function Installed() const {
        std::lock_guard<std::mutex> guard(lock_);
        return current_;
    }

private:
    mutable std::mutex lock_;
    Function current_;
};

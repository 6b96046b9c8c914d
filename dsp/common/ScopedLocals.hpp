// Copies members into locals for a tight loop and writes them back when the scope ends. As far as
// the compiler knows, every store through the loop's output pointers may change any member, so a
// loop on members reloads them after each store; locals stay in registers. Calls made inside the
// scope should be noexcept, as the audio path's are meant to be: for a call that may throw, the
// compiler keeps the locals in memory, ready to be written back while unwinding.
//
//     ScopedLocals state(phase_, depth_);
//     auto& [phase, depth] = state.values();
//     for (...) { ...phase... }
//     // phase_ and depth_ get the locals' values here
#pragma once

#include <tuple>

namespace mirrafex {

template <typename... T> class ScopedLocals {
public:
    explicit ScopedLocals(T&... members)
        : members_(members...)
        , values_(members...)
    {
    }
    ~ScopedLocals()
    {
        if (writeBack_)
            members_ = values_;
    }
    ScopedLocals(const ScopedLocals&) = delete;
    ScopedLocals& operator=(const ScopedLocals&) = delete;

    std::tuple<T...>& values() { return values_; }
    // The members keep the values they had before the scope.
    void discard() { writeBack_ = false; }

private:
    std::tuple<T&...> members_;
    std::tuple<T...> values_;
    bool writeBack_ = true;
};

} // namespace mirrafex

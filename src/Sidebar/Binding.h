#pragma once

#include <functional>

// A two-way binding to a value owned elsewhere. An editor keeps no copy: it reads through
// `get` each time it shows the value and hands each change, whole, to `set` once. What a
// write does (store, undo step, save, or nothing at all) is decided by the owner.
template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

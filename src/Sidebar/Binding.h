#pragma once

#include <functional>

// A two-way binding to a value owned elsewhere. An editor keeps no copy: it reads through
// `get` each time it shows the value and hands each change, whole, to `set` once. What a
// write does (store, undo step, save, or nothing at all) is decided by the owner.
template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
    // Optional: the value where its owner keeps it, valid until the owner next changes it,
    // so that a part of a large value (one set of a score) is read without a copy of the
    // whole; null when the owner has none to show.
    std::function<const T*()> peek = {};

    // What `part` reads of the bound value: in place where the owner shows it, else in a copy.
    template <typename F> auto read(F&& part) const
    {
        if (peek)
            if (const T* value = peek())
                return part(*value);
        return part(get());
    }
};

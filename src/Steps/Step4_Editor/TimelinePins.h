#pragma once

#include "Models/Types.h"
#include "Steps/Step4_Editor/TimelineMath.h"

#include <vector>

// The markers' pins on the track, found by position instead of by walking the whole list,
// so that painting and pressing cost what the track shows, not what exists.
//
// Pins are drawn in list order, the last on top, at x(t) = pct(t) × width. A pin whose time
// lies outside the window stands at an end of the track, on the very spot of every other
// one there: of each such pile only the topmost (the last in the list) can be seen or
// pressed, so only it is given. The list need not be sorted (a dragged pin keeps its place
// in it).
class TimelinePins {
public:
    struct Pin {
        size_t index; // in the marker list
        double x; // from the track's left end
        bool operator==(const Pin&) const = default;
    };

    // An index of `markers` by start time; made again whenever the list changes.
    explicit TimelinePins(const std::vector<Marker>& markers);

    // The pins standing from `from` to `to` (inclusive) on a track `width` wide showing
    // `window`, in list order.
    std::vector<Pin> between(const TimelineMath::Window& window, double width, double from, double to) const;

private:
    struct Entry {
        double time; // a time that is no number stands at the track's left end, as -inf
        size_t index;
    };

    std::vector<Entry> m_byTime; // stably sorted: equal times in list order
    std::vector<size_t> m_lastUpTo; // the highest list index among m_byTime[0 ... i]
    std::vector<size_t> m_lastFrom; // among m_byTime[i ... end]
    bool m_listInTimeOrder = true;
};

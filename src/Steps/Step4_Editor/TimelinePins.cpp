#include "Steps/Step4_Editor/TimelinePins.h"

#include <algorithm>
#include <cmath>
#include <limits>

TimelinePins::TimelinePins(const std::vector<Marker>& markers)
{
    m_byTime.reserve(markers.size());
    for (size_t i = 0; i < markers.size(); ++i) {
        const double t = markers[i].startTime;
        m_byTime.push_back({ std::isnan(t) ? -std::numeric_limits<double>::infinity() : t, i });
    }
    const auto earlier = [](const Entry& a, const Entry& b) { return a.time < b.time; };
    // Adding, moving and importing keep the list sorted; a pin drag or a document may not.
    m_listInTimeOrder = std::is_sorted(m_byTime.begin(), m_byTime.end(), earlier);
    if (!m_listInTimeOrder)
        std::stable_sort(m_byTime.begin(), m_byTime.end(), earlier);

    const size_t n = m_byTime.size();
    m_lastUpTo.resize(n);
    m_lastFrom.resize(n);
    for (size_t i = 0; i < n; ++i)
        m_lastUpTo[i] = std::max(m_byTime[i].index, i > 0 ? m_lastUpTo[i - 1] : 0);
    for (size_t i = n; i-- > 0;)
        m_lastFrom[i] = std::max(m_byTime[i].index, i + 1 < n ? m_lastFrom[i + 1] : 0);
}

std::vector<TimelinePins::Pin> TimelinePins::between(
    const TimelineMath::Window& window, double width, double from, double to) const
{
    // x never falls as the time grows, so every question below is a binary search: the
    // pile at the left end (x 0), the pins inside the window, the pile at the right end.
    const auto xOf = [&](const Entry& e) { return TimelineMath::xAt(e.time, window, width); };
    const auto begin = m_byTime.begin(), end = m_byTime.end();
    const auto inside = std::partition_point(begin, end, [&](const Entry& e) { return xOf(e) <= 0; });
    const auto rightPile
        = std::max(inside, std::partition_point(inside, end, [&](const Entry& e) { return xOf(e) < width; }));

    std::vector<Pin> pins;
    if (inside != begin && from <= 0 && 0 <= to)
        pins.push_back({ m_lastUpTo[size_t(inside - begin) - 1], 0 });
    const auto first = std::partition_point(inside, rightPile, [&](const Entry& e) { return xOf(e) < from; });
    const auto last = std::partition_point(first, rightPile, [&](const Entry& e) { return xOf(e) <= to; });
    for (auto it = first; it != last; ++it)
        pins.push_back({ it->index, xOf(*it) });
    if (rightPile != end && from <= width && width <= to)
        pins.push_back({ m_lastFrom[size_t(rightPile - begin)], width });

    if (!m_listInTimeOrder)
        std::sort(pins.begin(), pins.end(), [](const Pin& a, const Pin& b) { return a.index < b.index; });
    return pins;
}

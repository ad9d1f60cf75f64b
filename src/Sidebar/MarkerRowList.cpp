#include "Sidebar/MarkerRowList.h"

#include "Components/VisibleArea.h"
#include "Models/AppState.h"
#include "Utils/L10n.h"

#include <QApplication>
#include <QMultiHash>

#include <algorithm>
#include <utility>

namespace {

constexpr int kSide = 6;
constexpr int kBottom = 6;
constexpr int kSpacing = 2;
// Rows made beyond each edge of the view, so that a scroll by a line or two shows made rows.
constexpr qsizetype kRowsBeyondView = 2;
// Rows that left the view are kept hidden for reuse, up to this many.
constexpr size_t kKeptSpares = 8;

// Where the marker `id` is now: looked for beside the index it had first, since one change
// moves a marker by one place at most, else in the whole list.
std::optional<qsizetype> indexNear(const std::vector<Marker>& markers, const QUuid& id, qsizetype hint)
{
    const qsizetype count = qsizetype(markers.size());
    for (const qsizetype i : { hint, hint - 1, hint + 1 })
        if (i >= 0 && i < count && markers[size_t(i)].id == id)
            return i;
    const auto found = std::find_if(markers.begin(), markers.end(), [&](const Marker& m) { return m.id == id; });
    if (found == markers.end())
        return std::nullopt;
    return qsizetype(found - markers.begin());
}

} // namespace

MarkerRowList::MarkerRowList(
    AppState& state, MarkerRowView::Action onTap, MarkerRowView::Action onDelete, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_onTap(std::move(onTap))
    , m_onDelete(std::move(onDelete))
    , m_visible(new VisibleArea(this))
    , m_rowHeight(MarkerRowView::rowHeight())
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_visible, &VisibleArea::changed, this, &MarkerRowList::place);
    // The focused row's neighbours are made at once, so that Tab and Shift+Tab find them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old && isAncestorOf(old)) || (now && isAncestorOf(now)))
            place();
    });
    place();
}

MarkerRowList::~MarkerRowList()
{
    // The rows go after this, and the focus may leave one of them on its way: nothing may
    // place rows any more.
    disconnect(m_visible, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
}

void MarkerRowList::refresh()
{
    place();
}

void MarkerRowList::refreshSelection()
{
    const std::optional<QUuid>& selected = m_state.selectedMarkerID();
    for (const Made& made : m_made)
        made.row->setSelected(selected == made.row->marker().id);
}

std::vector<MarkerRowView*> MarkerRowList::rows() const
{
    std::vector<MarkerRowView*> rows;
    rows.reserve(m_made.size());
    for (const Made& made : m_made)
        rows.push_back(made.row);
    return rows;
}

std::optional<qsizetype> MarkerRowList::indexOf(const MarkerRowView* row) const
{
    for (const Made& made : m_made)
        if (made.row == row)
            return made.index;
    return std::nullopt;
}

QSize MarkerRowList::sizeHint() const
{
    return { 2 * kSide, contentHeight(qsizetype(m_state.markers().size())) };
}

int MarkerRowList::pitch() const
{
    return m_rowHeight + kSpacing;
}

int MarkerRowList::contentHeight(qsizetype count) const
{
    return count == 0 ? 0 : int(count) * pitch() - kSpacing + kBottom;
}

std::optional<qsizetype> MarkerRowList::focusedIndex() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return std::nullopt;
    for (const Made& made : m_made)
        if (made.row == focus || made.row->isAncestorOf(focus))
            return indexNear(m_state.markers(), made.row->marker().id, made.index);
    return std::nullopt;
}

std::vector<qsizetype> MarkerRowList::wantedIndices(qsizetype count) const
{
    std::vector<qsizetype> wanted;
    if (count == 0)
        return wanted;
    const QRect shown = m_visible->rect();
    if (!shown.isEmpty()) {
        const qsizetype first = std::max<qsizetype>(0, shown.top() / pitch() - kRowsBeyondView);
        const qsizetype last = std::min<qsizetype>(count - 1, shown.bottom() / pitch() + kRowsBeyondView);
        for (qsizetype i = first; i <= last; ++i)
            wanted.push_back(i);
    }
    std::vector<qsizetype> reached { 0, count - 1 };
    if (const std::optional<qsizetype> focused = focusedIndex())
        reached.insert(reached.end(), { *focused - 1, *focused, *focused + 1 });
    for (const qsizetype i : reached)
        if (i >= 0 && i < count)
            wanted.push_back(i);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    return wanted;
}

void MarkerRowList::place()
{
    // Hiding a row can move the focus and resizing the list can move the view, each of which
    // asks to place the rows again: that waits until this pass is done.
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    bool changed = false;
    do {
        m_placeAgain = false;
        const std::vector<Marker>& markers = m_state.markers();
        const qsizetype count = qsizetype(markers.size());
        const int height = contentHeight(count);
        if (minimumHeight() != height || maximumHeight() != height)
            setFixedHeight(height);

        // Rows whose marker is still wanted keep it; the others are given the markers that
        // have no row yet.
        QMultiHash<QUuid, qsizetype> open;
        const std::vector<qsizetype> wanted = wantedIndices(count);
        open.reserve(qsizetype(wanted.size()));
        for (const qsizetype i : wanted)
            open.insert(markers[size_t(i)].id, i);
        std::vector<Made> placed;
        placed.reserve(wanted.size());
        std::vector<MarkerRowView*> freed;
        std::vector<MarkerRowView*> focusedGone;
        const QWidget* focus = QApplication::focusWidget();
        for (const Made& made : m_made) {
            const auto it = open.find(made.row->marker().id);
            if (it == open.end()) {
                // The focus leaves with the marker; it never stays on a row given another.
                const bool focused = focus && (made.row == focus || made.row->isAncestorOf(focus));
                (focused ? focusedGone : freed).push_back(made.row);
                continue;
            }
            changed |= it.value() != made.index;
            placed.push_back({ it.value(), made.row });
            open.erase(it);
        }
        const QString markerText = m_state.t(L10nKey::marker);
        const QString deleteText = m_state.t(L10nKey::deleteMarker);
        // In list order, so that the same list always makes its rows in the same order.
        std::vector<qsizetype> rowless(open.cbegin(), open.cend());
        std::sort(rowless.begin(), rowless.end());
        for (const qsizetype i : rowless) {
            MarkerRowView* row = nullptr;
            std::vector<MarkerRowView*>& source = freed.empty() ? m_spare : freed;
            if (!source.empty()) {
                row = source.back();
                source.pop_back();
            } else {
                row = new MarkerRowView(markers[size_t(i)], false, m_onTap, m_onDelete, markerText, deleteText, this);
            }
            placed.push_back({ i, row });
            changed = true;
        }
        changed |= !freed.empty() || !focusedGone.empty();
        freed.insert(freed.end(), focusedGone.begin(), focusedGone.end());
        std::sort(placed.begin(), placed.end(), [](const Made& a, const Made& b) { return a.index < b.index; });
        m_made = std::move(placed);
        for (MarkerRowView* row : freed) {
            row->hide();
            m_spare.push_back(row);
        }
        while (m_spare.size() > kKeptSpares) {
            m_spare.back()->deleteLater();
            m_spare.pop_back();
        }

        const std::optional<QUuid>& selected = m_state.selectedMarkerID();
        const int rowWidth = std::max(0, width() - 2 * kSide);
        for (const Made& made : m_made) {
            const Marker& marker = markers[size_t(made.index)];
            made.row->setMarker(marker);
            made.row->setSelected(selected == marker.id);
            made.row->setTexts(markerText, deleteText);
            made.row->setGeometry(kSide, int(made.index) * pitch(), rowWidth, m_rowHeight);
            if (made.row->isHidden())
                made.row->show();
        }
    } while (m_placeAgain);
    m_placing = false;
    if (changed) {
        // Assistive tools read the rows in the order of this widget's children, and reused
        // rows keep the place they were made in: the rows in use go last, in list order.
        for (const Made& made : m_made)
            made.row->raise();
        emit rowsChanged();
    }
}

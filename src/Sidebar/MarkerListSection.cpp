/*
 * Builds the sidebar's marker list: a header with a count and the add and import buttons, an error
 * line for failed imports, a hint shown while there are no markers, and one MarkerRowView per
 * stored marker. The state's signals drive refresh, which updates texts and existing rows in place
 * when the rows' marker ids match the stored markers one for one and in order. Any other list
 * makes it schedule rebuildRows through m_rebuild instead. rebuildRows replaces every row, then
 * calls refresh and emits rebuilt. A CSV import runs in two calls: importCSV starts the reader,
 * and applyImport handles the result once CSVImport finishes.
 */
#include "Sidebar/MarkerListSection.h"

#include "Components/TextLabel.h"
#include "Documents/DocumentFlows.h"
#include "Models/AppState.h"
#include "Platform/Dialogs.h"
#include "Sidebar/MarkerRowView.h"
#include "Sidebar/PlainButton.h"
#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"
#include "Utils/L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kHeaderSymbolSize = 13;

// Add and import share this accent-coloured symbol look with 2 pixels of padding on each side, so
// the two header buttons match.
PlainButton* headerButton(Symbol symbol, QWidget* parent)
{
    auto* button = new PlainButton(parent);
    button->setSymbol(symbol, kHeaderSymbolSize);
    button->setLook({ DS::accent, std::nullopt, std::nullopt, button->font() });
    button->setPadding({ 2, 2, 2, 2 });
    return button;
}

} // namespace

MarkerListSection::MarkerListSection(
    AppState& state, QUndoStack& undoStack, Dialogs& dialogs, std::function<void(double)> seekTo, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_undoStack(undoStack)
    , m_dialogs(dialogs)
    , m_seekTo(std::move(seekTo))
    , m_header(SidebarStyle::sectionHeader({}, this))
    , m_add(headerButton(Symbol::plus, this))
    , m_import(headerButton(Symbol::documentArrowDown, this))
    , m_error(TextLabel::make({}, SidebarStyle::caption(), SidebarStyle::red, this))
    , m_hint(TextLabel::make({}, SidebarStyle::caption(), DS::textSecondary, this))
    , m_list(new QWidget(this))
    , m_listLayout(new QVBoxLayout(m_list))
    , m_csvImport(new CSVImport(this))
    , m_rebuild(this, [this] { rebuildRows(); })
{
    m_error->setWordWrap(true);
    m_error->setContentsMargins(10, 0, 10, 0);
    // Starts hidden. Only applyImport shows it, on a failed import, and it is hidden again after a
    // successful one.
    m_error->hide();
    QFont hintFont = m_hint->font();
    hintFont.setItalic(true);
    m_hint->setFont(hintFont);
    m_hint->setWordWrap(true);
    m_hint->setContentsMargins(10, 0, 10, 10);
    m_listLayout->setContentsMargins(6, 0, 6, 6);
    m_listLayout->setSpacing(2);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 10, 10, 0);
    header->setSpacing(8);
    header->addWidget(m_header);
    header->addStretch(1);
    header->addWidget(m_add);
    header->addWidget(m_import);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addWidget(m_error);
    layout->addWidget(m_hint);
    layout->addWidget(m_list);

    connect(m_add, &QAbstractButton::clicked, this, &MarkerListSection::addMarker);
    connect(m_import, &QAbstractButton::clicked, this, &MarkerListSection::importCSV);
    connect(m_csvImport, &CSVImport::finished, this, &MarkerListSection::applyImport);
    // Markers and language both go through refresh, which sets every translated text again. A
    // selection change only toggles the rows' selected state.
    connect(&m_state, &AppState::markersChanged, this, &MarkerListSection::refresh);
    connect(&m_state, &AppState::languageChanged, this, &MarkerListSection::refresh);
    connect(&m_state, &AppState::selectedMarkerIDChanged, this, &MarkerListSection::refreshSelection);
    // The first build ends in refresh, which fills the header, hint and tooltips. Because the rows
    // were just made to match, that refresh updates them in place and does not schedule another
    // rebuild.
    rebuildRows();
}

void MarkerListSection::addMarker()
{
    m_state.addMarkerAtCurrentTime(&m_undoStack);
}

void MarkerListSection::importCSV()
{
    Dialogs::FilePanel panel;
    panel.title = m_state.t(L10nKey::importMarkersCSV);
    panel.nameFilters = QStringList { QStringLiteral("CSV (*.csv)") };
    panel.startFolder = DocumentFlows::startFolder(m_state);
    // A cancelled panel changes nothing, not even an error line already shown.
    if (const std::optional<QString> path = m_dialogs.openFile(panel))
        m_csvImport->start(*path);
}

void MarkerListSection::applyImport(const CSVImport::Result& result)
{
    const auto showError = [this](const QString& message) {
        m_error->setText(message);
        m_error->show();
    };
    // A read error wins over the marker list. An empty list is reported rather than imported, so
    // the current markers stay as they are.
    if (result.readError) {
        showError(L10n::format(m_state.t(L10nKey::couldNotReadFile), *result.readError));
        return;
    }
    if (result.markers.empty()) {
        showError(m_state.t(L10nKey::noValidMarkersInCSV));
        return;
    }
    m_state.importMarkers(result.markers, &m_undoStack);
    // Reached only after a successful import, so an earlier error stays visible until then, or
    // until the next failure replaces its text.
    m_error->hide();
}

void MarkerListSection::refresh()
{
    const std::vector<Marker>& markers = m_state.markers();
    // The marker count fills the section title's placeholder; three markers format it with 3.
    m_header->setText(L10n::format(m_state.t(L10nKey::markersSection), qint64(markers.size())));
    m_hint->setText(m_state.t(L10nKey::noMarkers));
    m_add->setToolTip(m_state.t(L10nKey::addMarkerTooltip));
    m_add->setAccessibleName(m_add->toolTip());
    m_import->setToolTip(m_state.t(L10nKey::importMarkersCSVTooltip));
    m_import->setAccessibleName(m_import->toolTip());
    // The hint and the row list are never shown together.
    m_hint->setVisible(markers.empty());
    m_list->setVisible(!markers.empty());

    // The same markers in the same order are updated in place; any other list gets new rows.
    const bool sameRows = std::equal(m_rows.begin(), m_rows.end(), markers.begin(), markers.end(),
        [](const MarkerRowView* row, const Marker& marker) { return row->marker().id == marker.id; });
    // Rows A,B against markers A,B,C differ in length, and A,B against B,A differ in order, so
    // both rebuild. A,B against A,B with a changed start time is updated in place.
    if (!sameRows) {
        // Deferred rather than rebuilt now, since refresh can run inside a row's own click, for
        // example its delete. The texts set above are already current, and the stale rows wait for
        // the rebuild, which calls refresh again.
        m_rebuild.schedule();
        return;
    }
    const QString markerText = m_state.t(L10nKey::marker);
    const QString deleteText = m_state.t(L10nKey::deleteMarker);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setMarker(markers[i]);
        m_rows[i]->setTexts(markerText, deleteText);
    }
    // Selection is applied after setMarker, so each row ends with both its new values and its
    // correct selected state.
    refreshSelection();
}

void MarkerListSection::refreshSelection()
{
    // With no selection, the optional never equals an id, so every row is shown unselected.
    const std::optional<QUuid>& selected = m_state.selectedMarkerID();
    for (MarkerRowView* row : m_rows)
        row->setSelected(selected == row->marker().id);
}

void MarkerListSection::rebuildRows()
{
    // Old rows are handed to QueuedRebuild::retire rather than deleted here.
    for (MarkerRowView* row : m_rows)
        QueuedRebuild::retire(row);
    m_rows.clear();
    const QString markerText = m_state.t(L10nKey::marker);
    const QString deleteText = m_state.t(L10nKey::deleteMarker);
    for (const Marker& marker : m_state.markers()) {
        const QUuid id = marker.id;
        // The actions find their marker by id when they run, never by a copy or a position.
        auto onTap = [this, id] {
            // The marker may have been removed since the row was made; the click then does
            // nothing.
            const Marker* found = m_state.findMarker(id);
            if (!found)
                return;
            // The start time is copied before setSelectedMarkerID, so the seek does not read
            // through `found` after another call into the state.
            const double startTime = found->startTime;
            m_state.setSelectedMarkerID(id);
            // Without a seek callback, a click only selects.
            if (m_seekTo)
                m_seekTo(startTime);
        };
        auto onDelete = [this, id] { m_state.removeMarker(id, &m_undoStack); };
        // Each new row starts with the current selection and texts, so it is right before any
        // refresh.
        auto* row = new MarkerRowView(marker, m_state.selectedMarkerID() == id, std::move(onTap), std::move(onDelete),
            markerText, deleteText, m_list);
        m_listLayout->addWidget(row);
        m_rows.push_back(row);
    }
    // Listeners of rebuilt see rows that are already filled and have their selection.
    refresh();
    emit rebuilt();
}

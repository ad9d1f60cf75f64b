#include "Sidebar/MarkerListSection.h"

#include "Components/TextLabel.h"
#include "Documents/DocumentFlows.h"
#include "Models/AppState.h"
#include "Platform/Dialogs.h"
#include "Sidebar/MarkerRowList.h"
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
    , m_rows(new MarkerRowList(
          state,
          // The actions find their marker by id when they run, never by a copy or a position.
          [this](const QUuid& id) {
              const Marker* found = m_state.findMarker(id);
              if (!found)
                  return;
              const double startTime = found->startTime;
              m_state.setSelectedMarkerID(id);
              if (m_seekTo)
                  m_seekTo(startTime);
          },
          [this](const QUuid& id) { m_state.removeMarker(id, &m_undoStack); }, this))
    , m_csvImport(new CSVImport(this))
{
    m_error->setWordWrap(true);
    m_error->setContentsMargins(10, 0, 10, 0);
    m_error->hide();
    QFont hintFont = m_hint->font();
    hintFont.setItalic(true);
    m_hint->setFont(hintFont);
    m_hint->setWordWrap(true);
    m_hint->setContentsMargins(10, 0, 10, 10);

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
    layout->addWidget(m_rows);

    connect(m_add, &QAbstractButton::clicked, this, &MarkerListSection::addMarker);
    connect(m_import, &QAbstractButton::clicked, this, &MarkerListSection::importCSV);
    connect(m_csvImport, &CSVImport::finished, this, &MarkerListSection::applyImport);
    connect(&m_state, &AppState::markersChanged, this, &MarkerListSection::refresh);
    connect(&m_state, &AppState::languageChanged, this, &MarkerListSection::refresh);
    connect(&m_state, &AppState::selectedMarkerIDChanged, m_rows, &MarkerRowList::refreshSelection);
    connect(m_rows, &MarkerRowList::rowsChanged, this, &MarkerListSection::rebuilt);
    refresh();
}

std::vector<MarkerRowView*> MarkerListSection::rows() const
{
    return m_rows->rows();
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
    if (result.readError) {
        showError(L10n::format(m_state.t(L10nKey::couldNotReadFile), *result.readError));
        return;
    }
    if (result.markers.empty()) {
        showError(m_state.t(L10nKey::noValidMarkersInCSV));
        return;
    }
    m_state.importMarkers(result.markers, &m_undoStack);
    m_error->hide();
}

void MarkerListSection::refresh()
{
    const std::vector<Marker>& markers = m_state.markers();
    m_header->setText(L10n::format(m_state.t(L10nKey::markersSection), qint64(markers.size())));
    m_hint->setText(m_state.t(L10nKey::noMarkers));
    m_add->setToolTip(m_state.t(L10nKey::addMarkerTooltip));
    m_add->setAccessibleName(m_add->toolTip());
    m_import->setToolTip(m_state.t(L10nKey::importMarkersCSVTooltip));
    m_import->setAccessibleName(m_import->toolTip());
    m_hint->setVisible(markers.empty());
    m_rows->setVisible(!markers.empty());
    m_rows->refresh();
}

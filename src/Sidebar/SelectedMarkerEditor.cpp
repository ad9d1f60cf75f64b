/*
 * Keeps the Edit Marker panel. The hint label always exists, while a content widget with header,
 * label field, set editor and game editor is built for each edited marker. AppState's marker,
 * selection and language signals call refresh. refresh updates texts and values in place, and it
 * queues a rebuild when the marker to edit differs from the one the content was built for. rebuild
 * retires the old content, builds a new one bound to the marker's id and places it above the hint.
 * It then refreshes and emits rebuilt.
 */
#include "Sidebar/SelectedMarkerEditor.h"

#include "Components/Symbols.h"
#include "Components/TextLabel.h"
#include "Models/AppState.h"
#include "Sidebar/InitialGameScoreEditor.h"
#include "Sidebar/MarkerLabelField.h"
#include "Sidebar/ScoreBindings.h"
#include "Sidebar/SetScoreEditor.h"
#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kTagSize = 11;

} // namespace

SelectedMarkerEditor::SelectedMarkerEditor(AppState& state, QUndoStack& undoStack, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_undoStack(undoStack)
    , m_hint(TextLabel::make({}, SidebarStyle::caption(), DS::textSecondary, this))
    , m_rebuild(this, [this] { rebuild(); })
{
    QFont hintFont = m_hint->font();
    hintFont.setItalic(true);
    m_hint->setFont(hintFont);
    m_hint->setWordWrap(true);
    m_hint->setContentsMargins(10, 10, 10, 10);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_hint);

    connect(&m_state, &AppState::markersChanged, this, &SelectedMarkerEditor::refresh);
    connect(&m_state, &AppState::selectedMarkerIDChanged, this, &SelectedMarkerEditor::refresh);
    connect(&m_state, &AppState::languageChanged, this, &SelectedMarkerEditor::refresh);
    // Built synchronously the first time, so the accessors return the editors straight after
    // construction when a marker is selected.
    rebuild();
}

std::optional<QUuid> SelectedMarkerEditor::markerToEdit() const
{
    const std::optional<QUuid>& selected = m_state.selectedMarkerID();
    // A selected id whose marker is gone counts as no selection, so the hint shows instead.
    if (!selected || !m_state.findMarker(*selected))
        return std::nullopt;
    return selected;
}

void SelectedMarkerEditor::rebuild()
{
    // The old content leaves the layout and the screen at once but is deleted later, so a click
    // still running inside it can finish. The cleared pointers keep refresh from touching it.
    QueuedRebuild::retire(m_content);
    m_content = nullptr;
    m_header = nullptr;
    m_labelField = nullptr;
    m_setEditor = nullptr;
    m_gameEditor = nullptr;
    // Recorded before building, so the refresh at the end finds markerToEdit() equal to m_edited
    // and does not queue another rebuild.
    m_edited = markerToEdit();

    if (m_edited) {
        const QUuid id = *m_edited;
        m_content = new QWidget(this);
        m_header = SidebarStyle::sectionHeader({}, m_content);
        m_header->setContentsMargins(10, 10, 10, 0);

        auto* tag = new QLabel(m_content);
        tag->setPixmap(Symbols::icon(Symbol::tag, kTagSize, DS::textSecondary).pixmap(kTagSize, kTagSize));
        m_labelField = new MarkerLabelField(m_undoStack, m_content);
        m_labelField->setFont(SidebarStyle::caption());
        m_labelField->setStyleSheet(
            QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3;"
                           " border-radius: 5px; padding: 2px 5px; }"
                           "QLineEdit:focus { border-color: %4; }")
                .arg(DS::textPrimary.name(), DS::background.name(), DS::separator.name(), DS::accent.name()));
        const Binding<QString> label = ScoreBindings::markerLabelBinding(m_state, id, &m_undoStack);
        // Filled before the textChanged connection below exists, so the first fill cannot record a
        // rename.
        showLabel(label.get());
        // Every change of the text writes, typed or set by an assistive tool through the
        // field's text interface; only the refills from the model (undo, another marker) are
        // silent, so they never record a rename.
        connect(m_labelField, &QLineEdit::textChanged, this, [label](const QString& text) { label.set(text); });
        auto* labelRow = new QHBoxLayout;
        labelRow->setContentsMargins(10, 0, 10, 0);
        labelRow->setSpacing(8);
        labelRow->addWidget(tag);
        labelRow->addWidget(m_labelField, 1);

        const Binding<SportScoreState> score = ScoreBindings::markerScoreBinding(m_state, id, &m_undoStack);
        // Both editors share one score binding, so a write from either is seen by the other on the
        // next refresh.
        m_setEditor = new SetScoreEditor(score, m_state, m_content);
        m_setEditor->setContentsMargins(10, 0, 10, 0);
        m_gameEditor = new InitialGameScoreEditor(score, m_state, m_content);
        m_gameEditor->setContentsMargins(10, 0, 10, 16);

        auto* layout = new QVBoxLayout(m_content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(m_header);
        layout->addLayout(labelRow);
        layout->addWidget(m_setEditor);
        layout->addWidget(m_gameEditor);
        // Index 0 puts the content above the hint in this widget's own layout.
        static_cast<QVBoxLayout*>(this->layout())->insertWidget(0, m_content);
    }
    refresh();
    emit rebuilt();
}

void SelectedMarkerEditor::showLabel(const QString& label)
{
    const QSignalBlocker fromModel(m_labelField);
    m_labelField->setText(label);
}

void SelectedMarkerEditor::refresh()
{
    // A new selection, or the deletion of the edited marker, only queues a rebuild. The rest of
    // this call still updates the current editors, which stay bound to the old id until the
    // rebuild runs.
    if (markerToEdit() != m_edited)
        m_rebuild.schedule();

    const QString hint
        = m_state.t(m_state.markers().empty() ? L10nKey::addMarkerToDefineScore : L10nKey::selectMarkerToEdit);
    m_hint->setText(hint);
    m_hint->setVisible(!m_edited);
    // Without an edited marker the header, field and editors are null, so nothing below may run.
    if (!m_edited)
        return;

    m_header->setText(m_state.t(L10nKey::editMarker));
    const QString placeholder = m_state.t(L10nKey::markerLabel);
    m_labelField->setPlaceholderText(placeholder);
    m_labelField->setAccessibleName(placeholder);
    // Refilled only when the model differs, which keeps the cursor where the user types.
    const QString label = ScoreBindings::markerLabelBinding(m_state, *m_edited, nullptr).get();
    if (m_labelField->text() != label)
        showLabel(label);
    // Both sub-editors re-read the shared score binding in place.
    m_setEditor->refresh();
    m_gameEditor->refresh();
}

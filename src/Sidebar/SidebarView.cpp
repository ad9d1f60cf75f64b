/*
 * Assembles the sidebar: a fixed-width column with the export button on top and, below a divider,
 * a scroll area holding the four sections separated by dividers. It also keeps the Tab order
 * matching the visual order. collectInLayoutOrder walks layouts and unlaid children depth-first,
 * top to bottom, and chainTabOrder links the widgets it finds pairwise. The chain is built at
 * construction, queued whenever a section reports a rebuild, and built again before every Tab
 * move. A language change retitles the export button.
 */
#include "Sidebar/SidebarView.h"

#include "Components/Divider.h"
#include "Components/Palette.h"
#include "Components/SlimScrollArea.h"
#include "Models/AppState.h"
#include "Sidebar/InitialScoreSection.h"
#include "Sidebar/LiveScoreSection.h"
#include "Sidebar/MarkerListSection.h"
#include "Sidebar/PlainButton.h"
#include "Sidebar/SelectedMarkerEditor.h"
#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kExportHeight = 28;
constexpr int kExportSymbolSize = 13;

// The focusable widgets under `layout` in the order it shows them, top to bottom.
void collectInLayoutOrder(QLayout* layout, std::vector<QWidget*>& out, QSet<QWidget*>& seen);

void collectWidget(QWidget* widget, std::vector<QWidget*>& out, QSet<QWidget*>& seen)
{
    // Hidden widgets and their subtrees stay out of the chain, as do separate windows. seen keeps
    // a widget reached both through a layout and as a child from being added twice.
    if (seen.contains(widget) || widget->isHidden() || widget->isWindow())
        return;
    seen.insert(widget);
    // A widget that takes Tab focus joins the list before its descendants, so a container's own
    // focus comes ahead of its contents.
    if (widget->focusPolicy() & Qt::TabFocus)
        out.push_back(widget);
    // Children placed by the layout are visited here and marked seen, so the child pass below adds
    // only the ones no layout places.
    if (widget->layout())
        collectInLayoutOrder(widget->layout(), out, seen);
    // Children placed without a layout (a row's delete button, a scrolled column, the rows
    // of the marker list) follow their parent, top to bottom.
    QList<QWidget*> children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Sorting by y, then x, gives reading order. stable_sort keeps creation order for widgets at
    // the same position.
    std::stable_sort(children.begin(), children.end(),
        [](const QWidget* a, const QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
    for (QWidget* child : children)
        collectWidget(child, out, seen);
}

void collectInLayoutOrder(QLayout* layout, std::vector<QWidget*>& out, QSet<QWidget*>& seen)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Spacers and stretches have neither a widget nor a layout and are skipped.
        if (QWidget* widget = item->widget())
            collectWidget(widget, out, seen);
        else if (QLayout* inner = item->layout())
            collectInLayoutOrder(inner, out, seen);
    }
}

} // namespace

SidebarView::SidebarView(AppState& state, QUndoStack& undoStack, Dialogs& dialogs,
    std::function<void(double seconds)> seekTo, std::function<void()> onExport, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_onExport(std::move(onExport))
    , m_export(new PlainButton(this))
    , m_column(new QWidget)
    , m_scroll(SlimScrollArea::make(m_column, this))
    , m_liveScore(new LiveScoreSection(state, m_column))
    , m_initialScore(new InitialScoreSection(state, m_column))
    , m_markerList(new MarkerListSection(state, undoStack, dialogs, std::move(seekTo), m_column))
    , m_markerEditor(new SelectedMarkerEditor(state, undoStack, m_column))
    , m_tabOrder(this, [this] { chainTabOrder(); })
{
    setObjectName(QStringLiteral("SidebarView"));
    setFixedWidth(kWidth);
    Palette::fillBackground(this, DS::background);

    QFont exportFont = TextStyle::font(TextStyle::Style::body);
    exportFont.setWeight(QFont::Medium);
    m_export->setLook({ Qt::white, SidebarStyle::green, std::nullopt, exportFont });
    m_export->setSymbol(Symbol::trayArrowUp, kExportSymbolSize);
    m_export->setRadius(6);
    m_export->setFixedHeight(kExportHeight);
    m_export->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // m_onExport may be empty, in which case the click does nothing.
    connect(m_export, &QAbstractButton::clicked, this, [this] {
        if (m_onExport)
            m_onExport();
    });

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_liveScore);
    column->addWidget(new Divider(m_column));
    column->addWidget(m_initialScore);
    column->addWidget(new Divider(m_column));
    column->addWidget(m_markerList);
    column->addWidget(new Divider(m_column));
    column->addWidget(m_markerEditor);
    column->addStretch(1);

    // Neither the viewport nor the column fills its background, so the sidebar's own fill shows
    // behind the scrolled sections.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* exportRow = new QVBoxLayout;
    exportRow->setContentsMargins(10, 10, 10, 4);
    exportRow->addWidget(m_export);
    layout->addLayout(exportRow);
    layout->addWidget(new Divider(this));
    layout->addWidget(m_scroll, 1);

    connect(&m_state, &AppState::languageChanged, this, &SidebarView::refreshTexts);
    // Rows a section rebuilds are new widgets placed at the end of the focus chain. Reordering is
    // queued rather than run inside the signal.
    connect(m_initialScore, &InitialScoreSection::rebuilt, this, [this] { m_tabOrder.schedule(); });
    connect(m_markerList, &MarkerListSection::rebuilt, this, [this] { m_tabOrder.schedule(); });
    connect(m_markerEditor, &SelectedMarkerEditor::rebuilt, this, [this] { m_tabOrder.schedule(); });
    refreshTexts();
    // The first chain is built right away, once all the sections are in their layouts.
    chainTabOrder();
}

void SidebarView::refreshTexts()
{
    m_export->setText(m_state.t(L10nKey::exportVideo));
    // The accessible name follows the visible title in the current language.
    m_export->setAccessibleName(m_export->text());
}

void SidebarView::chainTabOrder()
{
    // Rows and editors built later join the focus chain at its end; put the chain back in the
    // order the column shows them.
    std::vector<QWidget*> order;
    QSet<QWidget*> seen;
    // Starting at the top layout puts the export button first in the chain.
    collectInLayoutOrder(layout(), order, seen);
    // Links consecutive pairs: for A, B and C this sets A then B, and B then C. With fewer than
    // two widgets it sets nothing.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool SidebarView::focusNextPrevChild(bool next)
{
    // Editors rebuild their own rows too; the order is made right before Tab moves on.
    chainTabOrder();
    // The base class then moves focus along the newly ordered chain.
    return QWidget::focusNextPrevChild(next);
}

/*
 * Builds a scroll area with no frame that resizes its content to its own width. It scrolls only
 * vertically, and its vertical bar is restyled into a thin handle.
 */
#include "Components/SlimScrollArea.h"

#include "Utils/DesignTokens.h"

#include <QScrollArea>
#include <QScrollBar>

namespace SlimScrollArea {

QScrollArea* make(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    // The bar is 8 px wide with 1 px side margins. Its arrow buttons shrink to zero height and its
    // track is transparent, so only the separator-coloured handle shows, at least 24 px tall,
    // lightening to the secondary text colour under the pointer.
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::handle:vertical:hover { background: %2; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(DS::separator.name(), DS::textSecondary.name()));
    return area;
}

} // namespace SlimScrollArea

/*
 * Defines the broadcast board's style, with its own row height, set and game column widths,
 * split-half cards and opaque team palettes, and sizes its canvas from that layout rather than the
 * inherited one.
 */
#include "Templates/BroadcastTemplate.h"

#include "Templates/ScoreboardLayout.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    style.rowH = 40;
    style.setW = 30;
    style.gameW = 48;
    style.card = RowTemplateStyle::Card::splitHalves;
    style.team1 = RowColors { rgba(0, 0.188, 0.529, 1), rgba(1, 1, 1, 1), rgba(0, 0.255, 0.627, 1), rgba(1, 1, 1, 1),
        rgba(0, 0.188, 0.529, 1) };
    style.team2 = RowColors { rgba(0.784, 0.063, 0.18, 1), rgba(1, 1, 1, 1), rgba(0.851, 0.125, 0.208, 1),
        rgba(1, 1, 1, 1), rgba(0.784, 0.063, 0.18, 1) };
    return style;
}

} // namespace

BroadcastTemplate::BroadcastTemplate()
    : RowTemplate(TemplateID::broadcast, makeStyle())
{
}

QSizeF BroadcastTemplate::canvasSize(qint64 numSets, const MatchConfig& config) const
{
    const ScoreboardLayout layout(style().rowH, style().setW, style().gameW, config);
    // The layout measures the board from this style; 20 is added each way, e.g. a 300 x 80 board
    // gets a 320 x 100 canvas.
    return { layout.totalW(numSets) + 20, layout.totalH() + 20 };
}

/*
 * The default canvas is the board at layout 38, 28, 46 plus a 10-point margin on each side.
 */
#include "Templates/ScoreboardTemplate.h"

#include "Templates/ScoreboardLayout.h"

QSizeF ScoreboardTemplate::canvasSize(qint64 numSets, const MatchConfig& config) const
{
    const ScoreboardLayout layout(38, 28, 46, config);
    return { layout.totalW(numSets) + 20, layout.totalH() + 20 };
}

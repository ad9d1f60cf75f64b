#pragma once

#include "Models/Types.h"
#include "Templates/TemplatePayload.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <utility>

class QPainter;

// One visual style of the scoreboard. Templates are immutable and keep nothing between
// draws, so one instance may draw on several threads at once, each into its own image.
//
// Drawing is in points, y down from the top-left corner (Qt's own orientation). A canvas
// has a 10-point margin on every side; callers draw at (10, 10). Use
// TemplateRenderer::renderImage rather than painting by hand.
class ScoreboardTemplate {
public:
    virtual ~ScoreboardTemplate() = default;
    ScoreboardTemplate(const ScoreboardTemplate&) = delete;
    ScoreboardTemplate& operator=(const ScoreboardTemplate&) = delete;

    TemplateID id() const { return m_id; }
    QString displayName() const { return m_displayName; }

    // Draws the scoreboard with its top-left corner at `at`. A score of the other kind
    // than the template's draws nothing and leaves the painter as it was.
    virtual void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const = 0;

    // The canvas for a score with `numSets` sets, margins included. The default is the
    // two-row scoreboard of layout 38, 28, 46.
    virtual QSizeF canvasSize(qint64 numSets, const MatchConfig& config) const;

protected:
    // Named as its identity is (TemplateID's display name).
    explicit ScoreboardTemplate(TemplateID id)
        : ScoreboardTemplate(id, ::displayName(id))
    {
    }
    ScoreboardTemplate(TemplateID id, QString displayName)
        : m_id(id)
        , m_displayName(std::move(displayName))
    {
    }

private:
    const TemplateID m_id;
    const QString m_displayName;
};

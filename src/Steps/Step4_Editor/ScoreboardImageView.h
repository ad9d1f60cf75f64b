#pragma once

#include "Export/FrameDrawing.h"
#include "Models/Types.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <optional>

class ScoreboardTemplate;

// The scoreboard picture the editor's overlay shows over the video: drawn by the export's
// own drawing (FrameDrawing), at the preview's scale and cut to the shown video as the
// export cuts it to the frame, so that the preview shows what the export will burn in.
// It is drawn again only when what it shows changed (score, match, template, logo, size,
// place); during playback the same picture is painted again, never redrawn.
class ScoreboardImageView {
public:
    struct Content {
        const ScoreboardTemplate* scoreboard = nullptr;
        SportScoreState score;
        MatchConfig config;
        QImage logo; // null: no logo
        QSize frame; // the shown video, in device pixels
        double scale = 0; // device pixels per canvas point
        QPointF centre; // the board's centre, in device pixels from the frame's corner

        bool operator==(const Content& other) const;
    };

    // Draws the picture for `content`, unless the current one is for the same content.
    void show(const Content& content);
    // Forgets the picture (nothing to show).
    void clear();

    // The picture, placed in device pixels of the frame; none when nothing shows.
    const std::optional<FrameDrawing::Sprite>& picture() const { return m_picture; }
    // How many times a picture was drawn.
    int drawCount() const { return m_draws; }

private:
    std::optional<Content> m_content;
    std::optional<FrameDrawing::Sprite> m_picture;
    int m_draws = 0;
};

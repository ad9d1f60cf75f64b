#pragma once

#include "Models/Types.h"

#include <QImage>
#include <QSizeF>

// What a template draws from. The logo is decoded by the caller; a null image means no
// logo. QImage is implicitly shared, so a payload may be copied to another thread.
struct TemplatePayload {
    SportScoreState score;
    MatchConfig config;
    // The caller's canvas; no template reads it.
    QSizeF canvasSize;
    QImage logo;
};

#pragma once

#include "Platform/Media/LibavPtr.h"

#include <QString>

// A media file opened for demuxing. Paths come from documents and drops, so only a local
// regular file is ever opened: the file protocol alone, and only container formats that
// cannot pull in other files or URLs (no playlists, concat scripts or image patterns).
class MediaInput {
public:
    // Opens and reads the stream information; throws MediaError.
    explicit MediaInput(const QString& path);

    AVFormatContext* context() const { return m_context.get(); }

    // The container's start time in seconds (0 when unknown): every time we hand out is
    // measured from it, as the player does.
    double startTime() const;

    // libav prints errors only (it prints statistics and notices otherwise).
    static void quietLibavLogs();

private:
    InputContextPtr m_context;
};

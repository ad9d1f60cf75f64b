#pragma once

#include "Platform/Media/VideoColour.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// A clip's frames as ffmpeg's own decode shows them, each reduced to a small picture, with
// the time it starts (from the file's start, as the player counts). The benchmarks tell by
// them which frame the player shows: the one whose picture it looks most like. PQ and HLG
// clips are tone-mapped as the player shows them.
class ClipFrames {
public:
    // The frames that start before `seconds`, decoded by the ffmpeg CLI; none if it fails.
    static std::optional<ClipFrames> decode(const QString& clip, const VideoColour& colour, double seconds);

    // A picture the player shows, reduced as the frames are.
    static QImage reduce(const QImage& frame);
    // How far two reduced pictures lie apart: the mean squared difference of their channels.
    static double difference(const QImage& a, const QImage& b);

    int count() const { return int(m_starts.size()); }
    double start(int index) const { return m_starts[size_t(index)]; }
    // The frame on screen at `seconds`: the last one that starts at or before it (the first
    // before any starts).
    int frameAt(double seconds) const;
    // Of the `candidates` (frame numbers), the one `reduced` looks most like. Frames that
    // look alike (a still scene) cannot be told apart: of those, the one nearest `likely`
    // wins.
    int nearest(const QImage& reduced, const std::vector<int>& candidates, int likely) const;

private:
    std::vector<double> m_starts;
    std::vector<QImage> m_pictures;
};

#pragma once

#include "Utils/L10n.h"

#include <QString>

#include <optional>

class MediaError;

// Why a video file cannot be opened, in words the user is shown in their language beside the
// failure's own text: the file is missing, a folder, denied, empty, no video, cut short ...
// It never names the file's path.
struct MediaCause {
    L10nKey key;
    QString argument; // fills the text's placeholder: the refused container's name
    bool operator==(const MediaCause&) const = default;

    QString text(Language language) const;

    // The cause of a failure to open a file; none for a failure to read on in one opened.
    static std::optional<MediaCause> of(const MediaError& error);
};

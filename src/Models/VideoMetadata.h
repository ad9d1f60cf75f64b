#pragma once

#include "Platform/Media/MediaInfo.h"
#include "Utils/L10n.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

// What the state keeps of a video besides its file: its length and the size of its picture
// as shown. The import step and the editor both read a video through here, so a video is
// judged the same way wherever it is read.
struct VideoMetadata {
    double duration = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const VideoMetadata&) const = default;

    // What a file holds; none when it cannot be read as media at all, with the name of its
    // container when the media layer does not open that kind, or the key of the text that
    // says what else the media layer found (MediaCause: a missing file, one that is no video,
    // recordings joined end to end, a start that cannot be read ...).
    struct ProbeResult {
        ProbeResult(std::nullopt_t = std::nullopt) { }
        ProbeResult(MediaInfo info)
            : media(std::move(info))
        {
        }
        std::optional<MediaInfo> media;
        QString refusedContainer;
        std::optional<L10nKey> cause;
    };
    // Why a file is not taken: the text's key, and the refused container's name, if that was
    // the reason, or the key of a text that names another cause.
    struct Failure {
        Failure(L10nKey textKey, QString refusedContainer = {})
            : key(textKey)
            , container(std::move(refusedContainer))
        {
        }
        Failure(L10nKey textKey, L10nKey causeKey)
            : key(textKey)
            , cause(causeKey)
        {
        }
        L10nKey key;
        QString container;
        std::optional<L10nKey> cause;
        bool operator==(const Failure&) const = default;
    };
    // Asked on the worker: whether the result can still be used. A long read may stop when
    // it cannot; an empty one always can.
    using StillWanted = std::function<bool()>;

    // Starts the media probe of the file at `path` on a worker of the global thread pool and
    // returns at once; local regular files only. A length the file's header lacks is
    // measured by reading it to the end, unless the result is no longer wanted.
    static QFuture<ProbeResult> probe(const QString& path, const StillWanted& stillWanted = {});

    // What a probe's result makes of the metadata: the duration must be a finite number of
    // seconds above 0; the size is the first video track's as it is shown (its pixel aspect
    // applied, in square pixels, then turned by its rotation), 0 x 0 without one. Else the
    // failure.
    static std::variant<VideoMetadata, Failure> evaluate(const ProbeResult& result);
};

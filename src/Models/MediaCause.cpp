#include "Models/MediaCause.h"

#include "Platform/Media/MediaError.h"

QString MediaCause::text(Language language) const
{
    return L10n::format(L10n::t(language, key), argument);
}

std::optional<MediaCause> MediaCause::of(const MediaError& error)
{
    using Kind = MediaError::Kind;
    switch (error.kind()) {
    case Kind::notFound:
        return MediaCause { L10nKey::fileNotFound, {} };
    case Kind::brokenLink:
        return MediaCause { L10nKey::fileBrokenLink, {} };
    case Kind::linkLoop:
        return MediaCause { L10nKey::fileLinkLoop, {} };
    case Kind::noPermission:
        return MediaCause { L10nKey::filePermissionDenied, {} };
    case Kind::folder:
        return MediaCause { L10nKey::fileIsFolder, {} };
    case Kind::notRegularFile:
        return MediaCause { L10nKey::fileNotRegular, {} };
    case Kind::empty:
        return MediaCause { L10nKey::fileEmpty, {} };
    case Kind::cannotOpen:
        return MediaCause { L10nKey::fileNotVideo, {} };
    case Kind::truncated:
        return MediaCause { L10nKey::fileEndsBeforeIndex, {} };
    case Kind::unsupportedContainer:
        return MediaCause { L10nKey::containerNotSupported, error.container() };
    case Kind::unreadableStart:
        return MediaCause { L10nKey::fileStartUnreadable, {} };
    case Kind::joinedRecordings:
        return MediaCause { L10nKey::recordingsJoined, {} };
    case Kind::cannotRead:
        break;
    }
    return std::nullopt;
}

#include "Models/MediaCause.h"

#include "Platform/Media/MediaError.h"

#include <utility>

namespace {

using Kind = MediaError::Kind;

// Every failure to open a file, and its words. Reading on in an opened file that fails
// (Kind::cannotRead) has none: the failure's own text says what went wrong there.
constexpr std::pair<Kind, L10nKey> kCauses[] = {
    { Kind::notFound, L10nKey::fileNotFound },
    { Kind::brokenLink, L10nKey::fileBrokenLink },
    { Kind::linkLoop, L10nKey::fileLinkLoop },
    { Kind::noPermission, L10nKey::filePermissionDenied },
    { Kind::folder, L10nKey::fileIsFolder },
    { Kind::notRegularFile, L10nKey::fileNotRegular },
    { Kind::empty, L10nKey::fileEmpty },
    { Kind::cannotOpen, L10nKey::fileNotVideo },
    { Kind::truncated, L10nKey::fileEndsBeforeIndex },
    { Kind::unsupportedContainer, L10nKey::containerNotSupported },
    { Kind::unreadableStart, L10nKey::fileStartUnreadable },
    { Kind::joinedRecordings, L10nKey::recordingsJoined },
};

} // namespace

QString MediaCause::text(Language language) const
{
    return L10n::format(L10n::t(language, key), argument);
}

std::optional<MediaCause> MediaCause::of(const MediaError& error)
{
    for (const auto& [kind, key] : kCauses)
        if (kind == error.kind())
            return MediaCause { key, error.container() }; // the name of a refused container, else empty
    return std::nullopt;
}

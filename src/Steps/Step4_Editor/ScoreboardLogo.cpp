#include "Steps/Step4_Editor/ScoreboardLogo.h"

#include "Export/FrameDrawing.h"
#include "Platform/Threads.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>

namespace {

constexpr int kSmallestSide = 32;

} // namespace

void ScoreboardLogo::refresh(const std::optional<QUrl>& url, double scale)
{
    const QString path = url && url->isLocalFile() ? url->toLocalFile() : QString();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        // Gone: no logo, and no read under way may bring one back.
        ++m_request;
        m_identity.reset();
        setImage({});
        return;
    }
    if (!(scale > 0))
        return;
    // Read at the next power of two: a board resized bit by bit reads its logo again only
    // each time it doubles. A smaller board keeps the larger picture.
    const int side = int(std::bit_ceil(unsigned(std::max(kSmallestSide, FrameDrawing::logoSide(scale)))));
    const Identity identity { path, file.size(), file.lastModified() };
    if (m_identity == identity && side <= m_side)
        return;
    m_identity = identity;
    m_side = side;
    const quint64 request = ++m_request;
    // Delivered on a later turn of the event loop: the caller is still in the middle of its
    // own update.
    Threads::deliver(Threads::run([path, side] { return FrameDrawing::loadLogo(path, side); }), this,
        [this, request](const QImage& image) {
            if (request == m_request)
                setImage(image);
        });
}

void ScoreboardLogo::setImage(const QImage& image)
{
    if (image.isNull() && m_image.isNull())
        return;
    m_image = image;
    emit changed();
}

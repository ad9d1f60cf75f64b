#include "Steps/Step4_Editor/ScoreboardLogo.h"

#include "Export/FrameDrawing.h"
#include "Platform/Threads.h"

#include <QFileInfo>

void ScoreboardLogo::refresh(const std::optional<QUrl>& url)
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
    const Identity identity { path, file.size(), file.lastModified() };
    if (m_identity == identity)
        return;
    m_identity = identity;
    const quint64 request = ++m_request;
    // Delivered on a later turn of the event loop: the caller is still in the middle of its
    // own update.
    Threads::deliver(
        Threads::run([path] { return FrameDrawing::loadLogo(path); }), this, [this, request](const QImage& image) {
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

#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The match logo the editor's scoreboard shows, decoded once per version of its file, as
// the export decodes it (a regular file only, opened without blocking, size-capped) and at
// the size the board shows it. Each refresh looks at the file (one stat); a file that is
// another, or was changed, or a board grown past the size read, is read again on a worker
// and only the latest read is applied, so the picture follows the file without the main
// thread ever reading it. Main thread only.
class ScoreboardLogo final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // `url`: the logo's file, none for no logo; `scale`: the board's device pixels per
    // drawing unit (none drawn: 0, and nothing is read).
    void refresh(const std::optional<QUrl>& url, double scale);
    // The decoded logo; null without one, or while a file cannot be read.
    const QImage& image() const { return m_image; }

signals:
    // image() changed.
    void changed();

private:
    struct Identity {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Identity&) const = default;
    };

    void setImage(const QImage& image);

    std::optional<Identity> m_identity; // of the file last asked for
    int m_side = 0; // the square it was last asked to cover, in pixels
    QImage m_image;
    quint64 m_request = 0;
};

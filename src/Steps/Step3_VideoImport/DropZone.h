#pragma once

#include <QAbstractButton>
#include <QColor>

class ElidedLabel;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVariantAnimation;
class SymbolIcon;

// The video import step's drop zone: a rounded rectangle (radius 16) with a 2-point border,
// dashed while there is no video and solid once there is one, that opens the file panel
// when clicked (or on Space or Return) and takes a dropped file. Empty, it invites a drop;
// loaded, it shows the file's name, size and length and a "Change video" button. Its
// colours cross-fade between looks.
class DropZone final : public QAbstractButton {
    Q_OBJECT

public:
    // The zone's colours: green once a video is loaded, the accent while a drag is over
    // an empty zone, else the separator on the surface colour.
    struct Look {
        QColor border;
        QColor fill;
        bool dashed = true;
        bool operator==(const Look&) const = default;
    };
    static Look look(bool hasVideo, bool isDragging);

    // The platform's green, as the loaded look and its check mark show it.
    static constexpr QColor kGreen { 48, 209, 88 };

    explicit DropZone(QWidget* parent = nullptr);

    // The empty zone's texts.
    void setPrompt(const QString& dropHere, const QString& orBrowse);
    // The loaded zone: the file's name and its size-and-length line, and the button's text.
    void setSummary(const QString& fileName, const QString& meta, const QString& changeVideo);
    void setHasVideo(bool hasVideo);
    bool hasVideo() const { return m_hasVideo; }
    bool isDragging() const { return m_isDragging; }
    QPushButton* changeButton() const { return m_change; }
    Look currentLook() const { return m_look; }

signals:
    // The first dropped local file.
    void fileDropped(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDragging(bool dragging);
    void changeLook(int milliseconds);
    void updateAccessibleName();

    bool m_hasVideo = false;
    bool m_isDragging = false;
    Look m_look;
    Look m_from;
    Look m_to;
    QVariantAnimation* m_fade;
    QStackedLayout* m_pages;
    SymbolIcon* m_icon;
    QLabel* m_dropHere;
    QLabel* m_orBrowse;
    ElidedLabel* m_fileName;
    QLabel* m_meta;
    QPushButton* m_change;
};

/*
 * Checks that the scoreboard the editor shows matches, within a small tolerance per pixel, what
 * the export draws into a frame. It also checks that the overlay redraws only when what it shows
 * changes, and how ScoreboardLogo loads a logo file. showOverlay stacks the overlay as a child
 * over a black widget, and grabbing that parent gives the combined picture. exported renders the
 * same state through TemplateScoreboardRenderer and FrameDrawing onto a black frame. The logo
 * tests refresh a ScoreboardLogo with a file URL and a board scale, then count its changed
 * signals, waiting for the reads to finish.
 */
#include "EditorFixtures.h"

#include "Export/FrameDrawing.h"
#include "Export/TemplateScoreboardRenderer.h"
#include "Steps/Step4_Editor/ScoreboardLogo.h"
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"
#include "Templates/TemplateRegistry.h"

#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cstdlib>

namespace {

class ScoreboardPictureTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        state.setMatchConfig(match());
        state.setSelectedTemplate(TemplateID::classic);
    }

    // The overlay over a black preview of `area`, as the editor stacks them.
    void showOverlay(QSize area, QSize video)
    {
        state.setVideoWidth(video.width());
        state.setVideoHeight(video.height());
        // The black background matches the black source frame of the export wherever the board
        // does not cover it.
        preview = std::make_unique<QWidget>();
        preview->setAutoFillBackground(true);
        QPalette palette = preview->palette();
        palette.setColor(QPalette::Window, Qt::black);
        preview->setPalette(palette);
        preview->resize(area);
        // With the preview as its parent, the overlay is deleted along with it; the raw pointer
        // owns nothing.
        overlay = new ScoreboardOverlayView(state, preview.get());
        // It has the preview's size, so overlay and preview share coordinates.
        overlay->resize(area);
        preview->show();
        settle();
    }

    static QString writePng(const QString& path, QSize size, QColor color)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        // EXPECT rather than ASSERT lets the helper still return the path; a failed save still
        // fails the test.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    std::unique_ptr<QWidget> preview;
    ScoreboardOverlayView* overlay = nullptr;
};

// Largest difference of one channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    // Both images are converted to RGB32, so only colour channels are compared, whatever formats
    // the grab and the frame come in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    return largest;
}

// The frame the export makes of a black source of `frame` pixels, with the scoreboard.
QImage exported(const AppState& state, QSize frame)
{
    QImage image(frame, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // A null QImage is passed for the logo, so these frames carry no logo.
    const TemplateScoreboardRenderer renderer(
        *TemplateRegistry::templateFor(TemplateID::classic), *state.matchConfig(), QImage());
    const auto placement = FrameDrawing::ScoreboardPlacement::make(
        frame, frame.width(), state.scoreboardPosition(), state.scoreboardUserScale());
    // With no sprite the frame stays plain black.
    if (const auto sprite = FrameDrawing::scoreboardSprite(renderer, *state.liveScore(), placement)) {
        QPainter painter(&image);
        painter.drawImage(sprite->topLeft, sprite->image);
    }
    return image;
}

TEST_F(ScoreboardPictureTest, ThePreviewShowsWhatTheExportDraws)
{
    showOverlay(QSize(640, 360), QSize(640, 360));
    const struct {
        QPointF position;
        double scale;
    } rows[] = { { { 0.15, 0.10 }, 1.0 }, { { 0.5, 0.5 }, 1.7 }, { { 0.98, 0.98 }, 2.5 }, { { 0.3, 0.6 }, 0.4 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.position.x() << "," << row.position.y() << " x" << row.scale);
        state.setScoreboardPosition(row.position);
        state.setScoreboardUserScale(row.scale);
        // A difference of at most 2 per channel allows for rounding between the two drawing paths.
        EXPECT_LE(largestDifference(preview->grab().toImage(), exported(state, QSize(640, 360))), 2);
    }
}

TEST_F(ScoreboardPictureTest, TheBoardIsCutAtThePictureAsTheExportCutsItAtTheFrame)
{
    // Bars of 60 points above and below the picture.
    showOverlay(QSize(640, 480), QSize(640, 360));
    state.setScoreboardPosition(QPointF(0.5, 0.02));
    state.setScoreboardUserScale(2.0);
    const QImage shown = preview->grab().toImage();
    // The picture starts (480 - 360) / 2 = 60 rows down, so only that part of the grab is compared
    // with the export frame.
    EXPECT_LE(largestDifference(shown.copy(0, 60, 640, 360), exported(state, QSize(640, 360))), 2);
    // At y 0.02 and double size the board would reach above the picture. Every seventh column of
    // the top bar must stay black, and the mask drops the alpha byte.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 640; x += 7)
            ASSERT_EQ(shown.pixel(x, y) & 0xffffff, 0U) << x << "," << y << ": nothing over the bar";
}

TEST_F(ScoreboardPictureTest, DrawnOnlyWhenWhatItShowsChanges)
{
    showOverlay(QSize(960, 540), QSize(1920, 1080));
    // Two markers, at 10 s and 20 s, so the score in force changes only at those times.
    state.setMarkers({ marker(10, 1), marker(20, 2) });
    state.setCurrentTime(0);
    const int before = overlay->image().drawCount();
    // Playback inside one score: the same picture.
    for (double t = 0; t < 9.9; t += 1.0 / 30)
        state.setCurrentTime(t);
    EXPECT_EQ(overlay->image().drawCount(), before);
    // Past a marker: the new score is drawn once.
    for (double t = 10; t < 12; t += 1.0 / 30)
        state.setCurrentTime(t);
    EXPECT_EQ(overlay->image().drawCount(), before + 1);
    // A new scale changes the picture and draws it once more.
    state.setScoreboardUserScale(2.0);
    EXPECT_EQ(overlay->image().drawCount(), before + 2);
    // Setting the same scale and the same template again changes nothing, so nothing is drawn.
    state.setScoreboardUserScale(2.0);
    state.setSelectedTemplate(TemplateID::classic);
    EXPECT_EQ(overlay->image().drawCount(), before + 2);
}

TEST_F(ScoreboardPictureTest, TheLogoIsReadOnceAndFollowsItsFile)
{
    QTemporaryDir dir;
    const QString path = writePng(dir.filePath(QStringLiteral("logo.png")), QSize(40, 30), Qt::red);
    ScoreboardLogo logo;
    QSignalSpy changes(&logo, &ScoreboardLogo::changed);
    const QUrl url = QUrl::fromLocalFile(path);
    logo.refresh(url, 2);
    ASSERT_TRUE(waitFor([&] { return changes.count() == 1; }));
    EXPECT_EQ(logo.image().size(), QSize(40, 30));
    for (int i = 0; i < 30; ++i)
        logo.refresh(url, 2);
    ASSERT_TRUE(finishWorkers());
    EXPECT_EQ(changes.count(), 1) << "an unchanged file is not read again";

    // Overwrites the file with another size and colour.
    writePng(path, QSize(50, 50), Qt::blue);
    logo.refresh(url, 2);
    ASSERT_TRUE(waitFor([&] { return changes.count() == 2; }));
    EXPECT_EQ(logo.image().size(), QSize(50, 50)) << "a changed file is read again";

    QFile::remove(path);
    logo.refresh(url, 2);
    // The deletion takes effect inside refresh itself, with no wait for a worker.
    EXPECT_TRUE(logo.image().isNull()) << "a deleted file: no logo, at once";
    logo.refresh(std::nullopt, 2);
    EXPECT_TRUE(logo.image().isNull());
}

// A board shows its logo in a square of at most 30 units: a larger picture is read to cover
// that square at the board's scale (in powers of two), again only when the board outgrows it.
TEST_F(ScoreboardPictureTest, TheLogoIsReadAtTheSizeTheBoardShowsIt)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(writePng(dir.filePath(QStringLiteral("logo.png")), QSize(1000, 500), Qt::red));
    ScoreboardLogo logo;
    QSignalSpy changes(&logo, &ScoreboardLogo::changed);
    // Scale 0 and then 1 before any waiting; a single change comes, with the image read for scale
    // 1.
    logo.refresh(url, 0);
    logo.refresh(url, 1);
    ASSERT_TRUE(waitFor([&] { return changes.count() == 1; }));
    // At scale 1 the shorter side must cover 30 pixels, rounded up to 32. The 1000 by 500 file
    // keeps its shape, giving 64 by 32.
    EXPECT_EQ(logo.image().size(), QSize(64, 32)) << "30 pixels, at least 32";
    logo.refresh(url, 1.1);
    logo.refresh(url, 4);
    ASSERT_TRUE(waitFor([&] { return changes.count() == 2; }));
    // At scale 4 the shorter side must cover 120, rounded up to 128, giving 256 by 128; the 1.1
    // request is overtaken.
    EXPECT_EQ(logo.image().size(), QSize(256, 128)) << "120 pixels, then the next power of two";
    // Scales 0.5 and 3 need at most 90 pixels, which 128 already covers.
    logo.refresh(url, 0.5);
    logo.refresh(url, 3);
    ASSERT_TRUE(finishWorkers());
    EXPECT_EQ(changes.count(), 2) << "the smaller boards read nothing";
    EXPECT_EQ(logo.image().size(), QSize(256, 128));
}

TEST_F(ScoreboardPictureTest, ALogoThatIsNoPictureFileGivesNoLogoAndHoldsNothingUp)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("logo.png"));
    // A named pipe that no one writes to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QFile text(dir.filePath(QStringLiteral("text.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    ScoreboardLogo logo;
    QSignalSpy changes(&logo, &ScoreboardLogo::changed);
    // The main thread reads nothing: a read of the pipe there would never return.
    for (const QString& path : { pipe, dir.path(), text.fileName() }) {
        logo.refresh(QUrl::fromLocalFile(path), 1);
        EXPECT_TRUE(logo.image().isNull());
    }
    // The last asked for is read, and gives no logo; a pipe without a writer holds no reader.
    const QString png = writePng(dir.filePath(QStringLiteral("real.png")), QSize(8, 8), Qt::red);
    logo.refresh(QUrl::fromLocalFile(png), 1);
    // A count of exactly one means the three bad paths signalled nothing.
    ASSERT_TRUE(waitFor([&] { return changes.count() == 1; }));
    EXPECT_EQ(logo.image().size(), QSize(8, 8));
}

TEST_F(ScoreboardPictureTest, TheOverlayDrawsTheLogoOnceItIsRead)
{
    QTemporaryDir dir;
    MatchConfig config = match();
    config.logoURL = QUrl::fromLocalFile(writePng(dir.filePath(QStringLiteral("logo.png")), QSize(64, 64), Qt::red));
    showOverlay(QSize(960, 540), QSize(1920, 1080));
    const int before = overlay->image().drawCount();
    // The new config brings the logo URL: the board is drawn at once without the logo, then again
    // when the read ends.
    state.setMatchConfig(config);
    ASSERT_TRUE(waitFor([&] { return overlay->image().drawCount() >= before + 2; }))
        << "drawn without the logo, then again with it";
    // The logo's red shows in the picture.
    const QImage& picture = overlay->image().picture()->image;
    bool red = false;
    for (int y = 0; y < picture.height() && !red; ++y)
        for (int x = 0; x < picture.width() && !red; ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A strongly red, mostly opaque pixel, the colour of the logo file.
            red = c.red() > 200 && c.green() < 40 && c.blue() < 40 && c.alpha() > 200;
        }
    EXPECT_TRUE(red);
}

} // namespace

// Clips as cameras store them, in the real window: a phone's landscape recording whose
// track says to show it a quarter turn round, and a camcorder's picture stored in
// non-square pixels. Each is imported, opens in the editor, and the preview shows it as
// the export writes it; the phone's clip also plays and seeks in windows of every shape.

#include "App/ShellFixture.h"
#include "Media/MediaTestSupport.h"

#include "Commands/CommandBridge.h"
#include "Export/ExportManager.h"
#include "Export/ExportRequest.h"
#include "Steps/Step3_VideoImport/VideoImportView.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"
#include "Steps/Step4_Editor/VideoPlayerView.h"

#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

constexpr int kRate = 30;

using MediaTestSupport::pictureDifference;

class CameraClipJourneyTest : public ShellTest {
protected:
    // Launches the window with a tennis match, imports `clip` through the import step and
    // opens the editor on it: the editor, once its player has shown the first frame.
    EditorView* openInEditor(const QString& clip, QSize shown)
    {
        launch();
        state->setSelectedSport(SportID::tennis);
        state->setSelectedTemplate(TemplateID::classic);
        state->setMatchConfig(match());
        state->setStep(3);
        settle();

        auto* import = qobject_cast<VideoImportView*>(content->currentStepView());
        EXPECT_NE(import, nullptr);
        if (!import)
            return nullptr;
        dialogs->panelAnswers = { clip };
        CommandBridge::shared().openVideo.run();
        EXPECT_TRUE(waitFor([&] { return state->videoURL().has_value(); }));
        EXPECT_EQ(state->videoWidth(), shown.width());
        EXPECT_EQ(state->videoHeight(), shown.height());
        QTest::mouseClick(import->openEditorButton(), Qt::LeftButton);
        settle();

        auto* editor = qobject_cast<EditorView*>(content->currentStepView());
        EXPECT_NE(editor, nullptr);
        if (!editor || !editor->videoView() || !editor->player())
            return nullptr;
        Player* player = editor->player();
        EXPECT_TRUE(waitFor([&] { return player->duration() > 0 && !player->frame().isNull(); }));
        EXPECT_EQ(player->videoSize(), shown);
        return editor;
    }
};

TEST_F(CameraClipJourneyTest, APhoneClipOpensUprightInTheEditorAsItIsExported)
{
    // Red grows to the right and green downwards in the stored picture, blue with the frame
    // number: the orientation and the frame can both be told from a few probes.
    const QString stored = MediaTestSupport::makeClip(path(QStringLiteral("land.mp4")),
        { "-f", "lavfi", "-i",
            QStringLiteral("nullsrc=size=640x360:rate=%1:duration=3,format=rgb24,"
                           "geq=r='X*255/W':g='Y*255/H':b='mod(N*3\\,256)'")
                .arg(kRate),
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3", "-ac", "2", "-c:a", "aac", "-c:v",
            "libx264", "-preset", "ultrafast", "-g", "30", "-pix_fmt", "yuv420p" });
    const QString phone = MediaTestSupport::makeClip(
        path(QStringLiteral("phone.mp4")), { "-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90" });

    // The import step takes it portrait, and the editor shows its first frame.
    EditorView* editor = openInEditor(phone, QSize(360, 640));
    ASSERT_NE(editor, nullptr);
    VideoPlayerView* view = editor->videoView();
    Player* player = editor->player();

    // The export of the same clip, with the scoreboard as small as it is drawn, in a corner:
    // it stays in the picture, but its few pixels hardly count in the comparisons below.
    state->setScoreboardPosition(QPointF(3, 3));
    state->setScoreboardUserScale(0.1);
    const auto request = ExportRequest::fromAppState(
        *state, ExportFormat::h264, ExportPreset::original, path(QStringLiteral("exported.mp4")));
    ASSERT_TRUE(request);
    ExportCancelToken neverCancelled;
    const QString exported = ExportManager().exportVideo(*request, neverCancelled, [](double) {});
    const std::vector<QImage> written = MediaTestSupport::decodeFrames(exported, 360, 640);
    ASSERT_EQ(written.size(), size_t(3 * kRate));

    // What the view shows of the picture, and that it is the written frame `index`, in
    // the view's size at the moment: once the frame at that size has come.
    const auto showsFrame = [&](int index) {
        const QSize pixels = (view->pictureRect().size() * view->devicePixelRatioF()).toSize();
        if (pixels.isEmpty())
            return true;
        if (player->frame().size() != pixels)
            return false;
        if (pixels.width() < 40 || pixels.height() < 40)
            return true; // too small to tell one picture from another
        const QImage shown = view->grab(view->pictureRect().toAlignedRect()).toImage();
        return pictureDifference(shown, written[size_t(index)]) < 8.0;
    };
    ASSERT_TRUE(waitFor([&] { return showsFrame(0); })) << "the first frame, upright";
    const QImage first = view->grab(view->pictureRect().toAlignedRect()).toImage();
    // As the export: not the stored picture turned the other way, nor mirrored.
    EXPECT_LT(pictureDifference(first, written[0]) * 3, pictureDifference(first, written[0].mirrored(true, true)));
    EXPECT_LT(pictureDifference(first, written[0]) * 3, pictureDifference(first, written[0].mirrored(true, false)));
    EXPECT_LT(view->pictureRect().width(), view->pictureRect().height()) << "portrait in the preview";

    // It plays, and the playhead follows.
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_TRUE(state->isPlaying());
    ASSERT_TRUE(waitFor([&] { return state->currentTime() > 0.5; }));
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_FALSE(state->isPlaying());

    // It seeks, between two frames too: the playhead stays where it was sent, the picture
    // is the frame on screen at that time.
    for (const double target : { 2.5, 1.01 }) {
        editor->seekTo(target);
        const int index = int(std::floor(target * kRate + 1e-9));
        ASSERT_TRUE(waitFor([&] { return std::abs(player->time() - double(index) / kRate) < 0.001; })) << target;
        ASSERT_TRUE(waitFor([&] { return showsFrame(index); })) << target;
        EXPECT_EQ(state->currentTime(), target);
    }

    // Windows of every shape, and the preview itself at sizes down to nothing: the picture
    // refits, upright, and an empty one fails nothing.
    for (const QSize size : { QSize(1400, 520), QSize(900, 1100), QSize(1000, 700) }) {
        window->resize(size);
        settle();
        ASSERT_TRUE(waitFor([&] { return showsFrame(30); })) << size.width() << "x" << size.height();
    }
    for (const QSize size : { QSize(0, 0), QSize(1, 1), QSize(1, 300), QSize(300, 1), QSize(3, 2), QSize(700, 90) }) {
        view->resize(size);
        ASSERT_TRUE(waitFor([&] { return showsFrame(30); })) << size.width() << "x" << size.height();
    }
}

// A PAL 16:9 recording: 720 x 576 pixels, each 64:45 as wide as high. The import step,
// the editor's preview and the player all take it 1024 x 576, as ffmpeg shows it and the
// export writes it, not the squeezed 5:4 picture the pixels make when taken as square.
TEST_F(CameraClipJourneyTest, ACamcordersNonSquarePixelsShowInTheEditorAsTheyAreExported)
{
    // Waves across and down: a squeezed picture does not pass for the right one.
    const QString clip = MediaTestSupport::makeClip(path(QStringLiteral("pal.mp4")),
        { "-f", "lavfi", "-i",
            "nullsrc=size=1024x576:rate=25:duration=1,format=rgb24,"
            "geq=r='128+100*sin(X/12)':g='128+100*sin(Y/9)':b=64",
            "-vf", "scale=720:576,setsar=64/45", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0" });
    // ffmpeg's own picture at the shown size, in square pixels.
    const QString shown = MediaTestSupport::makeClip(path(QStringLiteral("shown.mp4")),
        { "-i", clip, "-vf", "scale=iw*sar:ih,setsar=1", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0" });
    const QImage expected = MediaTestSupport::decodeFrames(shown, 1024, 576).at(0);

    EditorView* editor = openInEditor(clip, QSize(1024, 576));
    ASSERT_NE(editor, nullptr);
    VideoPlayerView* view = editor->videoView();
    for (const QSize size : { QSize(1400, 900), QSize(900, 1100) }) {
        window->resize(size);
        settle();
        const QRectF rect = view->pictureRect();
        ASSERT_FALSE(rect.isEmpty());
        EXPECT_NEAR(rect.width() / rect.height(), 1024.0 / 576, 0.02) << size.width() << "x" << size.height();
        // The overlay places the board on the same rectangle.
        const auto layout = editor->overlay()->layout();
        ASSERT_TRUE(layout);
        EXPECT_NEAR(layout->videoRect.width() / layout->videoRect.height(), 1024.0 / 576, 0.001);
        const auto showsIt = [&] {
            const QSize pixels = (view->pictureRect().size() * view->devicePixelRatioF()).toSize();
            if (editor->player()->frame().size() != pixels)
                return false;
            const QImage preview = view->grab(view->pictureRect().toAlignedRect()).toImage();
            return pictureDifference(preview, expected) < 8.0;
        };
        EXPECT_TRUE(waitFor(showsIt)) << size.width() << "x" << size.height();
    }
}

} // namespace

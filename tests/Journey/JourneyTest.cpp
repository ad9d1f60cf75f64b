// The whole program as a person uses it: the real window with the real player, from the
// sport step through the wizard and the editor to a finished export, driven only by keys
// and clicks on the widgets a person sees, found by their accessible or object names.

#include "App/ShellFixture.h"
#include "Media/MediaTestSupport.h"
#include "ScopedHome.h"

#include "Export/ExportFormat.h"
#include "Export/ExportPreset.h"
#include "Templates/TemplateRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// The clip's picture is one flat colour, so that every change in an exported frame is the
// scoreboard's.
const QColor kBackground(40, 90, 160);
constexpr int kWidth = 640, kHeight = 360, kRate = 5;
constexpr double kSeconds = 12;

QString say(L10nKey key)
{
    return L10n::t(Language::en, key);
}

// How many pixels of `area` differ between two frames by more than encoding noise.
int changedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 40 || std::abs(p.green() - q.green()) > 40
                || std::abs(p.blue() - q.blue()) > 40)
                ++changed;
        }
    return changed;
}

QImage flat(const QColor& colour)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class JourneyTest : public ShellTest {
protected:
    // The visible widgets of type T named `name` (accessible name, else object name), in
    // the order they were made, over every window on screen.
    template <typename T = QWidget> std::vector<T*> all(const QString& name) const
    {
        std::vector<T*> found;
        const auto take = [&](QWidget* widget) {
            auto* typed = qobject_cast<T*>(widget);
            // A sheet is a window of its own and a child of its owner: it counts once.
            const bool named
                = widget->accessibleName() == name || accessibleName(widget) == name || widget->objectName() == name;
            if (typed && widget->isVisible() && named && std::find(found.begin(), found.end(), typed) == found.end())
                found.push_back(typed);
        };
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            take(top);
            for (QWidget* child : top->findChildren<QWidget*>())
                take(child);
        }
        return found;
    }
    // The one visible widget so named.
    template <typename T = QWidget> T* the(const QString& name) const
    {
        const std::vector<T*> found = all<T>(name);
        EXPECT_EQ(found.size(), 1u) << name.toStdString();
        return found.empty() ? nullptr : found.front();
    }
    bool shown(const QString& name) const { return !all(name).empty(); }

    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Keys go where a person's keys go: to the widget with the focus.
    void press(const QKeySequence& keys)
    {
        QTest::keySequence(window.get(), keys);
        settle();
    }
    void key(Qt::Key which)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, which);
        settle();
    }
    QString text(const QString& label) const
    {
        auto* found = the<QLabel>(label);
        return found ? found->text() : QString();
    }

    ScopedHome home;
};

TEST_F(JourneyTest, FromTheSportStepToAnExportedVideo)
{
    const QString clip = MediaTestSupport::makeClip(path(QStringLiteral("match.mp4")),
        { "-f", "lavfi", "-i",
            QStringLiteral("color=c=0x%1:size=%2x%3:rate=%4:duration=%5")
                .arg(kBackground.name().mid(1))
                .arg(kWidth)
                .arg(kHeight)
                .arg(kRate)
                .arg(kSeconds),
            "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(kSeconds),
            "-ac", "2", "-c:a", "aac", "-c:v", "libx264", "-preset", "ultrafast", "-g", QString::number(kRate),
            "-pix_fmt", "yuv420p" });
    const QKeySequence goOn(Qt::CTRL | Qt::Key_Return);

    launch();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kHangMs));

    // Step 0 and 1: tennis and its classic template.
    ASSERT_TRUE(shown(QStringLiteral("SportPickerView")));
    click(the<QAbstractButton>(displayName(SportID::tennis)));
    press(goOn);
    ASSERT_TRUE(shown(QStringLiteral("TemplatePickerView")));
    click(the<QAbstractButton>(displayName(TemplateID::classic)));
    press(goOn);

    // Step 2: the two players of a singles match.
    ASSERT_TRUE(shown(QStringLiteral("MatchConfigView")));
    const std::vector<QLineEdit*> names = all<QLineEdit>(say(L10nKey::playerName));
    ASSERT_EQ(names.size(), 2u);
    click(names[0]);
    QTest::keyClicks(names[0], QStringLiteral("Halvecki"));
    click(names[1]);
    QTest::keyClicks(names[1], QStringLiteral("Vordun"));
    press(goOn);

    // Step 3: the clip, chosen in the open panel.
    ASSERT_TRUE(shown(QStringLiteral("VideoImportView")));
    dialogs->panelAnswers = { clip };
    click(the<QAbstractButton>(say(L10nKey::dropVideoHere)));
    QAbstractButton* openEditor = the<QAbstractButton>(say(L10nKey::openEditor));
    ASSERT_NE(openEditor, nullptr);
    ASSERT_TRUE(waitFor([&] { return openEditor->isEnabled(); }));
    press(goOn);

    // Step 4: the editor shows the clip's first frame.
    ASSERT_TRUE(shown(QStringLiteral("EditorView")));
    QWidget* editor = the(QStringLiteral("EditorView"));
    ASSERT_TRUE(waitFor([&] { return state->videoDuration() > 0; }));
    // A click beside the timeline gives the editor the keys.
    const auto focusEditor = [&] {
        QTest::mouseClick(the(QStringLiteral("TimelineView")), Qt::LeftButton, {}, QPoint(2, 2));
        settle();
        ASSERT_EQ(QApplication::focusWidget(), editor);
    };

    // Two markers: at 5 s the first game goes to Halvecki, at 10 s the second.
    const QString gamesUp
        = say(L10nKey::setLabel) + QStringLiteral(" 1 ") + say(L10nKey::team1) + QStringLiteral(" up");
    for (const double at : { 5.0, 10.0 }) {
        focusEditor();
        key(Qt::Key_Right); // 5 s on
        ASSERT_NEAR(state->currentTime(), at, 0.05);
        key(Qt::Key_M);
        // The marker's editor is built on a later turn of the event loop.
        ASSERT_TRUE(waitFor([&] { return all<QAbstractButton>(gamesUp).size() == 1; }));
        click(the<QAbstractButton>(gamesUp));
    }
    ASSERT_EQ(state->markers().size(), 2u);
    const auto games = [](const Marker& marker) { return std::get<ScoreState>(marker.score).sets.at(0).team1; };
    EXPECT_NEAR(state->markers()[0].startTime, 5, 0.05);
    EXPECT_EQ(games(state->markers()[0]), 1);
    EXPECT_NEAR(state->markers()[1].startTime, 10, 0.05);
    EXPECT_EQ(games(state->markers()[1]), 2);

    // The export sheet, by its shortcut.
    focusEditor();
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("ExportSheetView")); }));
    EXPECT_EQ(text(QStringLiteral("exportMarkersValue")), QStringLiteral("2"));

    // HEVC at the source's size, with a red watermark in the top right corner. A picker
    // opens its list on a click; the arrow keys and Return choose in it.
    const auto choose = [&](const QString& picker, const QString& option) {
        auto* combo = the<QComboBox>(picker);
        ASSERT_NE(combo, nullptr);
        click(combo);
        const int target = combo->findText(option);
        ASSERT_GE(target, 0) << option.toStdString();
        for (int i = combo->view()->currentIndex().row(); i < target; ++i)
            key(Qt::Key_Down);
        for (int i = combo->view()->currentIndex().row(); i > target; --i)
            key(Qt::Key_Up);
        key(Qt::Key_Return);
        EXPECT_EQ(combo->currentText(), option);
    };
    choose(say(L10nKey::formatLabel), rawValue(ExportFormat::hevc));
    choose(QStringLiteral("Preset"), rawValue(ExportPreset::original));
    const QString watermark = path(QStringLiteral("watermark.png"));
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(watermark));
    dialogs->panelAnswers = { watermark };
    click(the<QAbstractButton>(QStringLiteral("Add logo…")));
    choose(QStringLiteral("Corner"), displayName(WatermarkCorner::topRight));
    click(the<QAbstractButton>(say(L10nKey::startExport)));

    // The percentage climbs to the end, then the done screen names the file.
    QStringList percentages;
    ASSERT_TRUE(waitFor([&] {
        if (shown(QStringLiteral("exportPercentLabel"))) {
            const QString now = text(QStringLiteral("exportPercentLabel"));
            if (percentages.isEmpty() || percentages.last() != now)
                percentages << now;
        }
        return !all<QAbstractButton>(say(L10nKey::showInFinder)).empty();
    }));
    EXPECT_FALSE(percentages.isEmpty());
    const QString name = text(QStringLiteral("exportDoneFileName"));
    EXPECT_TRUE(name.startsWith(QStringLiteral("scoreboard_")) && name.endsWith(QStringLiteral(".mp4")))
        << name.toStdString();
    click(the<QAbstractButton>(say(L10nKey::showInFinder)));
    ASSERT_EQ(dialogs->revealed.size(), 1u);
    const QString output = dialogs->revealed[0];
    EXPECT_EQ(output, home.downloads() + QLatin1Char('/') + name);
    click(the<QAbstractButton>(say(L10nKey::done)));
    EXPECT_FALSE(shown(QStringLiteral("ExportSheetView")));

    // The file: the clip's size and length, and the scoreboard of the score in force.
    const QJsonObject probe = MediaTestSupport::ffprobe(output);
    const auto video = MediaTestSupport::streamsOfType(probe, QStringLiteral("video"));
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].value(QStringLiteral("codec_name")).toString(), QStringLiteral("hevc"));
    EXPECT_EQ(video[0].value(QStringLiteral("width")).toInt(), kWidth);
    EXPECT_EQ(video[0].value(QStringLiteral("height")).toInt(), kHeight);
    EXPECT_NEAR(
        probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(),
        kSeconds, 0.3);
    const std::vector<QImage> frames = MediaTestSupport::decodeFrames(output, kWidth, kHeight);
    ASSERT_GE(frames.size(), size_t(kSeconds * kRate) - 1);
    const auto at = [&](double seconds) { return frames.at(size_t(std::lround(seconds * kRate))); };

    // Where the board is: the template's canvas at the source's scale, centred at the
    // default position (0.15, 0.10) of the frame.
    const ScoreboardTemplate* board = TemplateRegistry::templateFor(TemplateID::classic);
    const QSizeF canvas = board->canvasSize(3, *state->matchConfig());
    QRectF boardRect(QPointF(0, 0), canvas);
    boardRect.moveCenter(QPointF(0.15 * kWidth, 0.10 * kHeight));
    const QRect area = boardRect.toAlignedRect().intersected(QRect(0, 0, kWidth, kHeight));
    const QRect below(0, kHeight / 2, kWidth, kHeight / 2);
    ASSERT_FALSE(boardRect.intersects(below));

    const QImage background = flat(kBackground);
    for (const double t : { 2.0, 7.0, 11.0 }) {
        SCOPED_TRACE(t);
        EXPECT_GT(changedPixels(at(t), background, area), area.width() * area.height() / 10); // a board is drawn
        EXPECT_EQ(changedPixels(at(t), background, below), 0); // and nothing else
    }
    // The watermark, in its corner on every frame.
    const QRect topRight(kWidth / 2, 0, kWidth / 2, kHeight / 2);
    for (const double t : { 0.0, 6.0, 11.0 }) {
        SCOPED_TRACE(t);
        EXPECT_GT(changedPixels(at(t), flat(Qt::red), topRight), 0);
        EXPECT_GT(topRight.width() * topRight.height() - changedPixels(at(t), flat(Qt::red), topRight), 800);
    }
    // The board stays while the score does, and changes at each marker.
    EXPECT_EQ(changedPixels(at(1.0), at(4.0), area), 0);
    EXPECT_GT(changedPixels(at(4.0), at(6.0), area), 10);
    EXPECT_EQ(changedPixels(at(6.0), at(9.0), area), 0);
    EXPECT_GT(changedPixels(at(9.0), at(11.0), area), 10);
}

} // namespace

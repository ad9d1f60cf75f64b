#include "Platform/Player/PlaybackMachine.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using State = PlaybackMachine::State;

// A stand-in for the core, the reader and the player's signals: it writes down every effect
// in a few words, in order.
class Recorder final : public PlaybackMachine::Effects {
public:
    std::vector<std::string> effects;

    void corePause(bool paused) override { add(paused ? "core pause" : "core play"); }
    void coreAskPause() override { add("ask pause"); }
    void coreAskPosition(quint64 question) override { add("ask position " + std::to_string(question)); }
    void coreSeek(double seconds, std::optional<double> readFrom) override
    {
        add("core seek " + number(seconds) + (readFrom ? " from " + number(*readFrom) : std::string()));
    }
    void coreRendering(bool rendering) override { add(rendering ? "core frames" : "no core frames"); }
    void readerShow(quint64 request, double seconds) override
    {
        add("show " + std::to_string(request) + " at " + number(seconds));
    }
    void readerLocate(quint64 request, double seconds) override
    {
        add("locate " + std::to_string(request) + " at " + number(seconds));
    }
    void readerRest() override { add("rest"); }
    void reportTime(double seconds, bool now) override { add("time " + number(seconds) + (now ? "" : " limited")); }
    void flushTime() override { add("flush time"); }
    void dropHeldTime() override { add("drop held time"); }
    void reportPlaying(bool playing) override { add(playing ? "playing" : "paused"); }
    void reportLoaded(double duration, const QSize&, std::optional<FrameTime>) override
    {
        add("loaded " + number(duration));
    }
    void reportPicture(const QImage& image, std::optional<FrameTime> frame) override
    {
        add("picture " + std::to_string(image.width()) + (frame ? " of " + number(frame->start) : std::string()));
    }
    void reportEnded() override { add("ended"); }
    void reportFailed(const QString& message) override { add("failed: " + message.toStdString()); }

private:
    void add(std::string effect) { effects.push_back(std::move(effect)); }
    static std::string number(double value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }
};

// A picture of the reader's, told apart by its width: the number of its request.
QImage pictureOf(quint64 request)
{
    QImage image(int(request), 1, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// One event, as a line of the table: the words name the event, numbers its values.
void apply(PlaybackMachine& machine, const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    const auto number = [&] {
        double value = 0;
        in >> value;
        return value;
    };
    if (word == "play") {
        machine.play();
    } else if (word == "pause") {
        machine.pause();
    } else if (word == "seek") {
        machine.seek(number());
    } else if (word == "core-ready") {
        machine.coreReady();
    } else if (word == "core-loaded") {
        machine.coreLoaded(number(), QSize(1920, 1080));
    } else if (word == "pause-set") {
        machine.pauseSet();
    } else if (word == "pause-is") {
        in >> word;
        machine.pauseIs(word == "paused");
    } else if (word == "pause-changed") {
        in >> word;
        machine.pauseChanged(word == "paused");
    } else if (word == "seek-sent") {
        machine.seekSent(false);
    } else if (word == "seek-refused") {
        machine.seekSent(true);
    } else if (word == "seek-started") {
        machine.seekStarted();
    } else if (word == "restarted") {
        machine.restarted();
    } else if (word == "position-is") {
        const auto question = quint64(number());
        in >> word;
        machine.positionIs(question, word == "none" ? std::nullopt : std::optional(std::stod(word)));
    } else if (word == "position") {
        machine.positionChanged(number());
    } else if (word == "end") {
        machine.reachedEnd();
    } else if (word == "left-end") {
        machine.leftEnd();
    } else if (word == "core-failed") {
        machine.coreFailed(QStringLiteral("broken"));
    } else if (word == "reader-opened") {
        machine.readerOpened(true, FrameTime { 9.9, 10 });
    } else if (word == "reader-unreadable") {
        machine.readerOpened(false, std::nullopt);
    } else if (word == "picture") {
        // picture REQUEST START END [READ-FROM]
        const auto request = quint64(number());
        const double start = number();
        const double end = number();
        double readFrom = 0;
        in >> readFrom;
        machine.picture(request, pictureOf(request), FrameTime { start, end }, readFrom);
    } else if (word == "located") {
        const auto request = quint64(number());
        machine.located(request, number());
    } else if (word == "reader-failed") {
        machine.readerFailed(quint64(number()));
    } else {
        FAIL() << "no such event: " << line;
    }
}

struct Row {
    const char* name;
    std::vector<std::string> setUp; // whose effects are not the row's
    std::vector<std::string> events;
    std::vector<std::string> effects; // of the events, in order
    State state;
    bool playing;
};

// The file open and paused on its first picture (request 1); then, for `playing`, playing
// from the start for a while.
std::vector<std::string> opened(bool playing)
{
    std::vector<std::string> events { "core-ready", "core-loaded 10", "reader-opened", "picture 1 0 0.04",
        "restarted" };
    if (playing)
        events.insert(events.end(), { "play", "pause-set", "pause-is playing", "position 2.5" });
    return events;
}

std::vector<Row> rows()
{
    return {
        { "ASeekBeforeTheFileIsOpenIsMadeBeforeLoadedIsSaid", {},
            { "seek 4", "seek 5", "core-ready", "core-loaded 10", "reader-opened", "picture 1 0 0.04",
                "picture 2 4.96 5 4" },
            { "drop held time", "show 2 at 5", "loaded 10", "picture 1 of 0", "picture 2 of 4.96", "time 4.96" },
            State::settled, false },
        { "APausedSeekShowsTheReadersFrameAndReportsItsStart", opened(false), { "seek 1.5", "picture 2 1.48 1.52 1" },
            { "drop held time", "show 2 at 1.5", "picture 2 of 1.48", "time 1.48" }, State::settled, false },
        { "ASeekBeforeTheFirstFrameKeepsItsOwnTime", opened(false), { "seek 0.01", "picture 2 0.02 0.06" },
            { "drop held time", "show 2 at 0.01", "picture 2 of 0.02", "time 0.01" }, State::settled, false },
        // Each move of a drag asks again: every picture that comes is shown, but only the
        // newest request's ends the seek and moves the position.
        { "ADragShowsEachPictureThatComesAndReportsTheLast", opened(false),
            { "seek 1", "seek 1.2", "picture 2 0.99 1.03", "seek 1.4", "picture 3 1.19 1.23", "picture 4 1.39 1.43" },
            { "drop held time", "show 2 at 1", "drop held time", "show 3 at 1.2", "picture 2 of 0.99", "drop held time",
                "show 4 at 1.4", "picture 3 of 1.19", "picture 4 of 1.39", "time 1.39" },
            State::settled, false },
        { "APictureOlderThanTheOneShownIsNotShown", opened(false),
            { "seek 1", "seek 2", "picture 3 1.99 2.03", "picture 2 0.99 1.03" },
            { "drop held time", "show 2 at 1", "drop held time", "show 3 at 2", "picture 3 of 1.99", "time 1.99" },
            State::settled, false },
        // Play comes while the seek's picture is being decoded: the core is aimed at the seek's
        // time before it plays, and the picture that comes then is stale.
        { "APictureAskedForBeforePlayStartedIsStale", opened(false),
            { "seek 3", "play", "picture 2 2.99 3.03", "located 3 2", "seek-sent", "seek-started", "restarted",
                "position-is 1 3.01" },
            { "drop held time", "show 2 at 3", "playing", "rest", "core frames", "locate 3 at 3", "core seek 3 from 2",
                "core play", "ask position 1", "time 3.01" },
            State::settled, true },
        // Play after the seek's picture: the core goes to that frame first; the seek was
        // reported by the picture, so the core's landing reports nothing.
        { "PlayGoesOnFromThePausedPicturesFrame", opened(false),
            { "seek 3", "picture 2 2.99 3.03 2", "play", "seek-sent", "seek-started", "restarted" },
            { "drop held time", "show 2 at 3", "picture 2 of 2.99", "time 2.99", "playing", "rest", "core frames",
                "core seek 2.99 from 2", "core play" },
            State::settled, true },
        { "PlayingThePositionIsTheCoresAtMostThirtyTimesASecond", opened(true), { "position 2.6" },
            { "time 2.6 limited" }, State::settled, true },
        // Paused, the core is asked where it stopped and the reader shows the frame there.
        { "PauseShowsTheReadersFrameWherePlayStopped", opened(true),
            { "pause", "pause-set", "pause-is paused", "position-is 1 2.61", "picture 2 2.6 2.64" },
            { "paused", "no core frames", "core pause", "ask position 1", "ask pause", "time 2.61", "show 2 at 2.61",
                "picture 2 of 2.6" },
            State::settled, false },
        // The answer to where play stopped comes after a seek made since: the seek stands.
        { "ALateAnswerOfWherePlayStoppedMovesNothing", opened(true),
            { "pause", "seek 1.5", "picture 2 1.48 1.52", "pause-set", "pause-is paused", "position-is 1 2.61" },
            { "paused", "no core frames", "core pause", "ask position 1", "drop held time", "show 2 at 1.5",
                "picture 2 of 1.48", "time 1.48", "ask pause" },
            State::settled, false },
        // Play reaches the end, then a seek comes before the core says where it stopped.
        { "ASeekDuringTheEndOfPlayStands", opened(true),
            { "end", "seek 1.5", "picture 2 1.48 1.52", "position-is 1 9.99", "pause-set" },
            { "flush time", "paused", "no core frames", "core pause", "ask position 1", "ended", "drop held time",
                "show 2 at 1.5", "picture 2 of 1.48", "time 1.48", "ask pause" },
            State::settled, false },
        { "TheEndIsToldOnce", opened(true), { "end", "end" },
            { "flush time", "paused", "no core frames", "core pause", "ask position 1", "ended" }, State::askingStop,
            false },
        // At the end the core undoes play at once, without a word: asked, it says so.
        { "PlayAtTheEndThatTheCoreUndoesStops", opened(true),
            { "end", "pause-set", "pause-is paused", "position-is 1 9.99", "picture 2 9.96 10", "play", "pause-set",
                "pause-is paused", "position-is 2 9.99", "picture 3 9.96 10" },
            { "flush time", "paused", "no core frames", "core pause", "ask position 1", "ended", "ask pause",
                "time 9.99", "show 2 at 9.99", "picture 2 of 9.96", "playing", "rest", "core frames", "core play",
                "ask pause", "paused", "no core frames", "ask position 2", "time 9.99", "show 3 at 9.99",
                "picture 3 of 9.96" },
            State::settled, false },
        // Playing, a seek asks the reader where decoding starts, then the core seeks there and
        // reports where it landed; a second seek before the first lands is the one reported.
        { "OverlappingSeeksWhilePlayingReportTheLast", opened(true),
            { "seek 4", "located 2 4", "seek 6", "seek-sent", "seek-started", "restarted", "located 3 6", "seek-sent",
                "seek-started", "restarted", "position-is 1 6.01" },
            { "drop held time", "locate 2 at 4", "core seek 4 from 4", "drop held time", "locate 3 at 6",
                "core seek 6 from 6", "ask position 1", "time 6.01" },
            State::settled, true },
        { "ASeekWhilePlayingThatTheCoreRefusesReportsWhereItStands", opened(true),
            { "seek 4", "located 2 4", "seek-refused", "position-is 1 2.7" },
            { "drop held time", "locate 2 at 4", "core seek 4 from 4", "ask position 1", "time 2.7" }, State::settled,
            true },
        { "PauseWhileASeekFindsWhereToPlayFromShowsItsFrame", opened(true),
            { "seek 4", "pause", "located 2 4", "picture 3 3.99 4.03" },
            { "drop held time", "locate 2 at 4", "paused", "no core frames", "core pause", "show 3 at 4",
                "picture 3 of 3.99", "time 3.99" },
            State::settled, false },
        // Where the reader fails, the core's picture stands in and the seek goes to the core.
        { "AFrameTheReaderCannotReadIsTheCores", opened(false),
            { "seek 1.5", "reader-failed 2", "seek-sent", "seek-started", "restarted", "position-is 1 1.5",
                "picture 3 1.48 1.52" },
            { "drop held time", "show 2 at 1.5", "core frames", "core seek 1.5", "ask position 1", "time 1.5",
                "show 3 at 1.5", "no core frames", "picture 3 of 1.48" },
            State::settled, false },
        { "AFileTheReaderCannotReadIsTheCoresThroughout", {},
            { "core-ready", "core-loaded 10", "reader-unreadable", "seek 2", "seek-sent", "seek-started", "restarted",
                "position-is 1 2", "play", "position 2.1" },
            { "core frames", "loaded 10", "drop held time", "core seek 2", "ask position 1", "time 2", "playing",
                "rest", "core play", "time 2.1 limited" },
            State::settled, true },
        { "AFailedFileSaysNothingMore", opened(true),
            { "core-failed", "play", "seek 3", "position 2.7", "picture 2 0 0.04" }, { "paused", "failed: broken" },
            State::failed, false },
    };
}

class PlaybackMachineTest : public testing::TestWithParam<Row> { };

TEST_P(PlaybackMachineTest, EffectsOfEventsInOrder)
{
    const Row& row = GetParam();
    Recorder recorder;
    PlaybackMachine machine(recorder);
    machine.start();
    EXPECT_EQ(recorder.effects, (std::vector<std::string> { "no core frames", "show 1 at 0" }));
    for (const std::string& event : row.setUp)
        apply(machine, event);
    recorder.effects.clear();
    for (const std::string& event : row.events)
        apply(machine, event);
    EXPECT_EQ(recorder.effects, row.effects);
    EXPECT_EQ(machine.state(), row.state);
    EXPECT_EQ(machine.playing(), row.playing);
}

INSTANTIATE_TEST_SUITE_P(Orders, PlaybackMachineTest, testing::ValuesIn(rows()),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

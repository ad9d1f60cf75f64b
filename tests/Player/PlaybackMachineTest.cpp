#include "PlaybackMachineNames.h"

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

    void corePause(quint64 command, bool paused) override
    {
        add((paused ? "core pause #" : "core play #") + std::to_string(command));
    }
    void coreAskPause() override { add("ask pause"); }
    void coreVideo(quint64 command, bool decoding) override
    {
        add((decoding ? "core video #" : "core no video #") + std::to_string(command));
    }
    void coreAskPosition(quint64 question) override { add("ask position #" + std::to_string(question)); }
    void coreSeek(quint64 seek, double seconds, std::optional<double> readFrom) override
    {
        add("core seek #" + std::to_string(seek) + " to " + number(seconds)
            + (readFrom ? " from " + number(*readFrom) : std::string()));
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

// A picture told apart by its width: the reader's, the number of its request; the core's, 99.
QImage pictureOf(quint64 width)
{
    QImage image(int(width), 1, QImage::Format_RGB32);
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
    const auto id = [&] { return quint64(number()); };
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
        machine.pauseSet(id());
    } else if (word == "video-set") {
        machine.videoSet(id());
    } else if (word == "pause-is") {
        in >> word;
        machine.pauseIs(word == "paused");
    } else if (word == "pause-changed") {
        in >> word;
        machine.pauseChanged(word == "paused");
    } else if (word == "seek-sent") {
        machine.seekSent(id(), false);
    } else if (word == "seek-refused") {
        machine.seekSent(id(), true);
    } else if (word == "seek-started") {
        machine.seekStarted();
    } else if (word == "restarted") {
        machine.restarted();
    } else if (word == "position-is") {
        const quint64 question = id();
        in >> word;
        machine.positionIs(question, word == "none" ? std::nullopt : std::optional(std::stod(word)));
    } else if (word == "position") {
        machine.positionChanged(number());
    } else if (word == "core-frame") {
        machine.coreFrame(pictureOf(99));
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
        const quint64 request = id();
        const double start = number();
        const double end = number();
        double readFrom = 0;
        in >> readFrom;
        machine.picture(request, pictureOf(request), FrameTime { start, end }, readFrom);
    } else if (word == "located") {
        const quint64 request = id();
        machine.located(request, number());
    } else if (word == "reader-failed") {
        machine.readerFailed(id());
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
        events.insert(events.end(), { "play", "pause-set 1", "pause-is playing", "position 2.5" });
    return events;
}

std::vector<Row> rows()
{
    return {
        { "ASeekBeforeTheFileIsOpenIsMadeBeforeLoadedIsSaid", {},
            { "seek 4", "seek 5", "core-ready", "core-loaded 10", "reader-opened", "picture 1 0 0.04",
                "picture 2 4.96 5 4" },
            { "drop held time", "show 2 at 5", "loaded 10", "core no video #1", "picture 1 of 0", "picture 2 of 4.96",
                "time 4.96" },
            State::settled, false },
        { "APausedSeekShowsTheReadersFrameAndReportsItsStart", opened(false), { "seek 1.5", "picture 2 1.48 1.52 1" },
            { "drop held time", "show 2 at 1.5", "core no video #1", "picture 2 of 1.48", "time 1.48" }, State::settled,
            false },
        { "ASeekBeforeTheFirstFrameKeepsItsOwnTime", opened(false), { "seek 0.01", "picture 2 0.02 0.06" },
            { "drop held time", "show 2 at 0.01", "core no video #1", "picture 2 of 0.02", "time 0.01" },
            State::settled, false },
        // Each move of a drag asks again: every picture that comes is shown, but only the
        // newest request's ends the seek and moves the position.
        { "ADragShowsEachPictureThatComesAndReportsTheLast", opened(false),
            { "seek 1", "seek 1.2", "picture 2 0.99 1.03", "seek 1.4", "picture 3 1.19 1.23", "picture 4 1.39 1.43" },
            { "drop held time", "show 2 at 1", "core no video #1", "drop held time", "show 3 at 1.2",
                "picture 2 of 0.99", "drop held time", "show 4 at 1.4", "picture 3 of 1.19", "picture 4 of 1.39",
                "time 1.39" },
            State::settled, false },
        { "APictureOlderThanTheOneShownIsNotShown", opened(false),
            { "seek 1", "seek 2", "picture 3 1.99 2.03", "picture 2 0.99 1.03" },
            { "drop held time", "show 2 at 1", "core no video #1", "drop held time", "show 3 at 2", "picture 3 of 1.99",
                "time 1.99" },
            State::settled, false },
        // Play comes while the seek's picture is being decoded: the core is aimed at the seek's
        // time before it plays, and the picture that comes then is stale.
        { "APictureAskedForBeforePlayStartedIsStale", opened(false),
            { "seek 3", "play", "picture 2 2.99 3.03", "located 3 2", "seek-sent 1", "seek-started", "restarted",
                "position-is 1 3.01" },
            { "drop held time", "show 2 at 3", "core no video #1", "playing", "rest", "locate 3 at 3", "core video #2",
                "core seek #1 to 3 from 2", "core play #1", "ask position #1", "core frames", "time 3.01" },
            State::settled, true },
        // Play after the seek's picture: the core goes to that frame first, and its frames are
        // not shown before it is there (it still holds the file's first one). The seek was
        // reported by the picture: the core's landing reports nothing.
        { "PlayGoesOnFromThePausedPicturesFrame", opened(false),
            { "seek 3", "picture 2 2.99 3.03 2", "play", "core-frame", "seek-sent 1", "seek-started", "restarted",
                "core-frame" },
            { "drop held time", "show 2 at 3", "core no video #1", "picture 2 of 2.99", "time 2.99", "playing", "rest",
                "core video #2", "core seek #1 to 2.99 from 2", "core play #1", "core frames", "picture 99" },
            State::settled, true },
        { "PlayingThePositionIsTheCoresAtMostThirtyTimesASecond", opened(true), { "position 2.6" },
            { "time 2.6 limited" }, State::settled, true },
        // Paused, the core is asked where it stopped and the reader shows the frame there.
        { "PauseShowsTheReadersFrameWherePlayStopped", opened(true),
            { "pause", "core-frame", "pause-set 2", "pause-is paused", "position-is 1 2.61", "picture 2 2.6 2.64" },
            { "paused", "core pause #2", "ask position #1", "no core frames", "ask pause", "time 2.61",
                "show 2 at 2.61", "picture 2 of 2.6" },
            State::settled, false },
        // A short play from a paused seek's picture, paused before the core has reached it: the
        // core's frames never show, and once it has landed it is asked where it stands.
        { "APauseBeforeTheAimHasLandedShowsWhereTheCoreStopped", opened(false),
            { "seek 3", "picture 2 2.99 3.03 2", "play", "core-frame", "pause", "core-frame", "seek-sent 1",
                "seek-started", "restarted", "position-is 1 2.99", "picture 3 2.99 3.03 2" },
            { "drop held time", "show 2 at 3", "core no video #1", "picture 2 of 2.99", "time 2.99", "playing", "rest",
                "core video #2", "core seek #1 to 2.99 from 2", "core play #1", "paused", "core pause #2",
                "ask position #1", "time 2.99", "show 3 at 2.99", "picture 3 of 2.99" },
            State::settled, false },
        // The core landed and played a frame on: paused, the picture is the reader's at the
        // position the core gives, never the core's last.
        { "AShortPlayShowsTheReadersFrameWhereTheCoreStopped", opened(false),
            { "seek 3", "picture 2 2.99 3.03 2", "play", "seek-sent 1", "seek-started", "restarted", "core-frame",
                "position 3.03", "core-frame", "pause", "core-frame", "position-is 1 3.03", "picture 3 3.03 3.07 2" },
            { "drop held time", "show 2 at 3", "core no video #1", "picture 2 of 2.99", "time 2.99", "playing", "rest",
                "core video #2", "core seek #1 to 2.99 from 2", "core play #1", "core frames", "picture 99",
                "time 3.03 limited", "picture 99", "paused", "core pause #2", "ask position #1", "no core frames",
                "time 3.03", "show 3 at 3.03", "picture 3 of 3.03" },
            State::settled, false },
        { "PlayPausePlayWithinOneFrameGoesOnFromThePicture", opened(false),
            { "seek 3", "picture 2 2.99 3.03 2", "play", "pause", "play", "seek-sent 1", "seek-started", "restarted",
                "core-frame" },
            { "drop held time", "show 2 at 3", "core no video #1", "picture 2 of 2.99", "time 2.99", "playing", "rest",
                "core video #2", "core seek #1 to 2.99 from 2", "core play #1", "paused", "core pause #2", "playing",
                "rest", "core play #3", "core frames", "picture 99" },
            State::settled, true },
        // A seek between play and the aim's landing: its picture stands, and the core goes there
        // when play comes again.
        { "ASeekBeforeTheAimHasLandedIsTheOneShown", opened(false),
            { "seek 3", "picture 2 2.99 3.03 2", "play", "pause", "seek 5", "seek-sent 1", "seek-started", "restarted",
                "picture 3 4.99 5.03 4", "position-is 1 2.99", "play", "seek-sent 2", "seek-started", "restarted" },
            { "drop held time", "show 2 at 3", "core no video #1", "picture 2 of 2.99", "time 2.99", "playing", "rest",
                "core video #2", "core seek #1 to 2.99 from 2", "core play #1", "paused", "core pause #2",
                "drop held time", "show 3 at 5", "core no video #3", "picture 3 of 4.99", "time 4.99", "playing",
                "rest", "core video #4", "core seek #2 to 4.99 from 4", "core play #3", "core frames" },
            State::settled, true },
        // Play and pause before the file is loaded: the core may have played meanwhile.
        { "APauseBeforeTheFileIsLoadedShowsWhereTheCoreStands", {},
            { "play", "core-ready", "pause", "core-loaded 10", "reader-opened", "picture 1 0 0.04", "pause-set 1",
                "pause-set 2", "restarted", "position-is 1 0", "picture 2 0 0.04" },
            { "playing", "rest", "core frames", "core play #1", "paused", "core pause #2", "no core frames",
                "ask position #1", "loaded 10", "picture 1 of 0", "ask pause", "time 0", "show 2 at 0",
                "picture 2 of 0" },
            State::settled, false },
        // The core's pause flag before it has answered the newest command is about an older one.
        { "TheCoresPauseFlagCountsOnceItHasAnswered", opened(false),
            { "play", "pause-changed paused", "pause-set 1", "pause-is playing" },
            { "playing", "rest", "core play #1", "core frames", "ask pause" }, State::settled, true },
        // The answer to where play stopped comes after a seek made since: the seek stands.
        { "ALateAnswerOfWherePlayStoppedMovesNothing", opened(true),
            { "pause", "seek 1.5", "picture 2 1.48 1.52", "pause-set 2", "pause-is paused", "position-is 1 2.61" },
            { "paused", "core pause #2", "ask position #1", "no core frames", "drop held time", "show 2 at 1.5",
                "core no video #1", "picture 2 of 1.48", "time 1.48", "ask pause" },
            State::settled, false },
        // Play reaches the end, then a seek comes before the core says where it stopped.
        { "ASeekDuringTheEndOfPlayStands", opened(true),
            { "end", "seek 1.5", "picture 2 1.48 1.52", "position-is 1 9.99", "pause-set 2" },
            { "flush time", "paused", "core pause #2", "ask position #1", "no core frames", "ended", "drop held time",
                "show 2 at 1.5", "core no video #1", "picture 2 of 1.48", "time 1.48", "ask pause" },
            State::settled, false },
        { "TheEndIsToldOnce", opened(true), { "end", "end" },
            { "flush time", "paused", "core pause #2", "ask position #1", "no core frames", "ended" },
            State::askingPosition, false },
        // Left behind without its video, the core may say it is at the end, having nothing to
        // play: no news, until it has answered that it decodes again (before the aim's seek).
        { "AnEndTheCoreSaysWithoutItsVideoIsNoNews", opened(false),
            { "seek 3", "picture 2 2.99 3.03 2", "video-set 1", "end", "play", "end", "video-set 2", "end" },
            { "drop held time", "show 2 at 3", "core no video #1", "picture 2 of 2.99", "time 2.99", "playing", "rest",
                "core video #2", "core seek #1 to 2.99 from 2", "core play #1", "flush time", "paused", "core pause #2",
                "ended" },
            State::coreSeeking, false },
        // At the end the core undoes play at once, without a word: asked, it says so.
        { "PlayAtTheEndThatTheCoreUndoesStops", opened(true),
            { "end", "pause-set 2", "pause-is paused", "position-is 1 9.99", "picture 2 9.96 10", "play", "pause-set 3",
                "pause-is paused", "position-is 2 9.99", "picture 3 9.96 10" },
            { "flush time", "paused", "core pause #2", "ask position #1", "no core frames", "ended", "ask pause",
                "time 9.99", "show 2 at 9.99", "picture 2 of 9.96", "playing", "rest", "core play #3", "core frames",
                "ask pause", "paused", "ask position #2", "no core frames", "time 9.99", "show 3 at 9.99",
                "picture 3 of 9.96" },
            State::settled, false },
        // Playing, a seek asks the reader where decoding starts, then the core seeks there and
        // reports where it landed; a second seek before the first lands is the one reported.
        { "OverlappingSeeksWhilePlayingReportTheLast", opened(true),
            { "seek 4", "located 2 4", "seek 6", "seek-sent 1", "seek-started", "restarted", "located 3 6",
                "seek-sent 2", "seek-started", "restarted", "position-is 1 6.01" },
            { "drop held time", "locate 2 at 4", "core seek #1 to 4 from 4", "drop held time", "locate 3 at 6",
                "core seek #2 to 6 from 6", "ask position #1", "time 6.01" },
            State::settled, true },
        // The core keeps one pending seek: the older one's restart may come after the newer one
        // is queued, before it starts. It is not the newer one's landing.
        { "TheRestartOfAnOlderSeekIsNotTheNewestsLanding", opened(true),
            { "seek 4", "located 2 4", "seek-sent 1", "seek-started", "seek 6", "located 3 6", "seek-sent 2",
                "restarted", "position-is 1 4", "seek-started", "restarted", "position-is 1 6.01" },
            { "drop held time", "locate 2 at 4", "core seek #1 to 4 from 4", "drop held time", "locate 3 at 6",
                "core seek #2 to 6 from 6", "ask position #1", "time 6.01" },
            State::settled, true },
        { "ASeekWhilePlayingThatTheCoreRefusesReportsWhereItStands", opened(true),
            { "seek 4", "located 2 4", "seek-refused 1", "position-is 1 2.7" },
            { "drop held time", "locate 2 at 4", "core seek #1 to 4 from 4", "ask position #1", "time 2.7" },
            State::settled, true },
        { "PauseWhileASeekFindsWhereToPlayFromShowsItsFrame", opened(true),
            { "seek 4", "pause", "located 2 4", "picture 3 3.99 4.03" },
            { "drop held time", "locate 2 at 4", "paused", "core pause #2", "show 3 at 4", "no core frames",
                "core no video #1", "picture 3 of 3.99", "time 3.99" },
            State::settled, false },
        // Where the reader fails, the core's picture stands in and the seek goes to the core.
        { "AFrameTheReaderCannotReadIsTheCores", opened(false),
            { "seek 1.5", "reader-failed 2", "seek-sent 1", "seek-started", "restarted", "position-is 1 1.5",
                "picture 3 1.48 1.52" },
            { "drop held time", "show 2 at 1.5", "core no video #1", "core video #2", "core seek #1 to 1.5",
                "core frames", "ask position #1", "time 1.5", "show 3 at 1.5", "picture 3 of 1.48", "no core frames" },
            State::settled, false },
        { "AFileTheReaderCannotReadIsTheCoresThroughout", {},
            { "core-ready", "core-loaded 10", "reader-unreadable", "seek 2", "seek-sent 1", "seek-started", "restarted",
                "position-is 1 2", "play", "position 2.1" },
            { "loaded 10", "core frames", "drop held time", "core seek #1 to 2", "ask position #1", "time 2", "playing",
                "rest", "core play #1", "time 2.1 limited" },
            State::settled, true },
        { "AFailedFileSaysNothingMore", opened(true),
            { "core-failed", "play", "seek 3", "position 2.7", "picture 2 0 0.04", "core-frame" },
            { "paused", "failed: broken" }, State::failed, false },
    };
}

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name << ":\n";
    for (const std::string& event : row.events)
        *out << "  " << event << "\n";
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

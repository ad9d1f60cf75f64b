#include "PlaybackMachineNames.h"

#include "Platform/Media/FrameTime.h"
#include "Platform/Player/PlaybackMachine.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The machine against a model of its parties, in orders drawn at random: the user plays,
// pauses and seeks at any moment; the core (as libmpv behaves: commands answered in order, one
// pending seek that a newer one replaces, a restart per landing, play undone at the end, its
// frames drawn into one slot the player takes from, and without its video nothing to play: it
// says it is at the end) and the reader (requests answered in order, any but the newest
// possibly dropped, the picture shown sent again at a new size) answer in any order their
// channels allow. After every step the machine's promises are checked:
// - no command reaches a core that has not said it is ready, nor one that failed; the core is
//   never told to play or seek while told to decode no video, and an end it reports for want
//   of video is not taken for the end of play;
// - paused on a seek's picture, with everything answered, the core decodes no video;
// - paused and settled, the picture on screen is the reader's, of the frame at the reported
//   position; after a paused seek that frame is the seek's (only the newest request ends a
//   seek); after play stopped it is where the core stopped;
// - the core's frames are shown only while playing, and never one from before where play
//   started (a core left behind by paused seeks shows nothing until it has caught up);
// - once everything pending is answered the machine waits for nothing, and the core plays
//   exactly when the player says it does.
namespace {

using State = PlaybackMachine::State;

// The model's clip: kFrames frames of kFrameSeconds, a keyframe every kGop frames.
constexpr int kFrames = 250;
constexpr double kFrameSeconds = 0.04;
constexpr int kGop = 25;
constexpr double kDuration = kFrames * kFrameSeconds;

FrameTime timeOf(int frame)
{
    return { frame * kFrameSeconds, (frame + 1) * kFrameSeconds };
}

// The frame on screen at `seconds`, as the reader finds it: the first not ended by then, else
// the last.
int frameOnScreen(double seconds)
{
    int frame = 0;
    while (frame + 1 < kFrames && timeOf(frame).endedBy(seconds))
        ++frame;
    return frame;
}

// Where the core's exact seek lands: on the first frame from 5 ms before its target on.
int coreLanding(double seconds)
{
    int frame = 0;
    while (frame + 1 < kFrames && timeOf(frame).start < seconds - 0.005 - 1e-9)
        ++frame;
    return frame;
}

double readPointOf(int frame)
{
    return timeOf(frame / kGop * kGop).start;
}

// A picture tells its frame by its width.
QImage pictureOf(int frame)
{
    QImage image(frame + 1, 1, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

int frameOf(const QImage& image)
{
    return image.width() - 1;
}

struct Config {
    const char* name;
    bool readable = true; // the reader can read the file
    int readerFailsOneIn = 0; // of its answers; 0: never
    int coreFailsOneIn = 0; // of the steps; 0: never
};

void PrintTo(const Config& config, std::ostream* out)
{
    *out << config.name;
}

// What a failing sequence prints: its seed and every step with the machine's effects.
struct Sequence {
    std::string config;
    unsigned seed = 0;
    std::vector<std::string> lines;
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.config << ", seed " << sequence.seed << ":\n";
    for (const std::string& line : sequence.lines)
        *out << "  " << line << "\n";
}

std::string number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

class World final : public PlaybackMachine::Effects {
public:
    World(const Config& config, unsigned seed)
        : m_config(config)
        , m_random(seed)
        , m_machine(*this)
    {
        m_sequence.config = config.name;
        m_sequence.seed = seed;
    }

    const Sequence& sequence() const { return m_sequence; }
    const std::vector<std::string>& broken() const { return m_broken; }

    void start()
    {
        m_machine.start();
        check();
    }

    // `count` steps of anyone's.
    void run(int count)
    {
        for (int i = 0; i < count && m_broken.empty(); ++i) {
            step(true);
            check();
        }
    }

    // Everything pending answered, nothing new asked and nothing played: then the machine
    // waits for nothing.
    void drain()
    {
        while (m_broken.empty() && step(false))
            check();
        if (!m_broken.empty() || failed())
            return;
        if (m_machine.state() != State::settled)
            fail(std::string("everything is answered, but it waits: ") + nameOf(m_machine.state()));
        else if (m_core.paused != !m_machine.playing())
            fail(m_machine.playing() ? "it plays, but the core does not" : "it is paused, but the core plays");
        else if (!m_machine.playing() && m_intent == Intent::pausedSeek && m_config.readable
            && m_config.readerFailsOneIn == 0 && m_core.decoding)
            fail("paused on a seek's picture, the core still decodes its video");
    }

    void pauseAndDrain()
    {
        user("pause", [this] { pauseNow(); });
        check();
        drain();
    }

private:
    struct Posted {
        std::string what;
        std::function<void()> call;
    };
    struct Command {
        enum class Kind { pause, askPause, askPosition, seek, video } kind;
        quint64 id = 0;
        bool paused = false; // or, for video, decoding
        double seconds = 0;
    };
    struct Seek {
        quint64 id = 0;
        double seconds = 0;
    };
    struct Core {
        bool woken = false; // it has said it exists
        bool ready = false; // the machine knows
        bool loaded = false;
        bool shown = false; // a frame is on its screen
        bool paused = true;
        bool atEnd = false;
        int at = 0; // the frame on its screen
        int moves = 0; // of what is on its screen
        bool rendering = true;
        bool decoding = true; // its video
        bool toldDecoding = true; // as the machine last told it
        bool endedForNoVideo = false; // it said it is at the end, having no video to play
        std::optional<int> drawn; // a frame drawn and not yet taken
        std::deque<Command> commands;
        std::optional<Seek> queued;
        std::optional<Seek> running;
        std::deque<Posted> events;
        bool failed = false;
    };
    struct Request {
        bool show = true;
        quint64 id = 0;
        double seconds = 0;
    };
    struct Reader {
        bool opened = false;
        std::deque<Request> requests;
        std::deque<Posted> answers;
        std::optional<std::pair<quint64, int>> shown; // the last request shown and its frame
    };
    // What the user last did, and so which frame the machine must settle on once paused.
    enum class Intent { none, pausedSeek, playSeek, playing, stop };
    struct Step {
        double weight;
        std::function<void()> run;
    };

    bool failed() const { return m_machine.state() == State::failed; }
    bool chance(int oneIn) { return oneIn > 0 && std::uniform_int_distribution<int>(1, oneIn)(m_random) == 1; }
    bool coin() { return chance(2); }

    void note(const std::string& line) { m_sequence.lines.push_back(line); }
    void fail(const std::string& what)
    {
        m_broken.push_back(what);
        note("BROKEN: " + what);
    }

    // One step drawn among those that can be taken; false when none can.
    bool step(bool anything)
    {
        std::vector<Step> steps;
        if (anything)
            userSteps(steps);
        coreSteps(steps, anything);
        readerSteps(steps, anything);
        double total = 0;
        for (const Step& step : steps)
            total += step.weight;
        if (steps.empty())
            return false;
        double pick = std::uniform_real_distribution<double>(0, total)(m_random);
        for (const Step& step : steps) {
            pick -= step.weight;
            if (pick <= 0) {
                step.run();
                return true;
            }
        }
        steps.back().run();
        return true;
    }

    void user(const std::string& what, const std::function<void()>& call)
    {
        note("user: " + what);
        call();
    }

    void userSteps(std::vector<Step>& steps)
    {
        steps.push_back({ 2, [this] {
                             user("play", [this] {
                                 const bool was = m_machine.playing();
                                 m_machine.play();
                                 if (!was && m_machine.playing())
                                     startedPlaying();
                             });
                         } });
        steps.push_back({ 2, [this] { user("pause", [this] { pauseNow(); }); } });
        steps.push_back({ 3, [this] {
                             // Anywhere, or a short move from where it stands (a drag, a key).
                             const double seconds = coin()
                                 ? std::uniform_real_distribution<double>(-0.05, kDuration + 0.05)(m_random)
                                 : m_position + std::uniform_real_distribution<double>(-0.3, 0.3)(m_random);
                             user("seek " + number(seconds), [this, seconds] {
                                 if (!failed()) {
                                     m_intent = m_machine.playing() ? Intent::playSeek : Intent::pausedSeek;
                                     m_seekFrame = frameOnScreen(seconds);
                                     m_seekPending = true;
                                     if (m_floor)
                                         m_floor = std::min(*m_floor, m_seekFrame);
                                 }
                                 m_machine.seek(seconds);
                             });
                         } });
    }

    void pauseNow()
    {
        const bool was = m_machine.playing();
        m_machine.pause();
        if (was)
            stoppedPlaying();
    }

    // Play starts from a seek's frame, whether its picture came or not, or from the position.
    void startedPlaying()
    {
        m_playFrom = m_seekPending ? m_seekFrame : frameOnScreen(m_position);
        m_movesAtPlay = m_core.moves;
        m_floor = std::min(m_playFrom, frameOnScreen(m_position));
        m_intent = Intent::playing;
    }

    // Stopped before a seek made meanwhile was reported, it may show the seek's frame.
    void stoppedPlaying()
    {
        m_floor.reset();
        m_intent = m_seekPending ? Intent::playSeek : Intent::stop;
    }

    // Hands a posted event to the machine; the core may stop playing on its own.
    void deliver(std::deque<Posted>& queue, const char* from)
    {
        const Posted posted = std::move(queue.front());
        queue.pop_front();
        note(std::string(from) + " -> " + posted.what);
        const bool was = m_machine.playing();
        posted.call();
        if (was && !m_machine.playing() && !failed())
            stoppedPlaying();
    }

    void post(const std::string& what, std::function<void()> call)
    {
        m_core.events.push_back({ what, std::move(call) });
    }

    void coreSteps(std::vector<Step>& steps, bool anything)
    {
        Core& core = m_core;
        if (core.failed)
            return;
        if (!core.woken)
            steps.push_back({ 3, [this] {
                                 note("core: wakes");
                                 m_core.woken = true;
                                 post("core-ready", [this] {
                                     m_core.ready = true;
                                     m_machine.coreReady();
                                 });
                             } });
        if (core.woken && !core.commands.empty())
            steps.push_back({ 6, [this] { runCommand(); } });
        if (core.woken && !core.loaded)
            steps.push_back({ 2, [this] { load(); } });
        if (core.queued)
            steps.push_back({ 4, [this] {
                                 note("core: starts seek #" + std::to_string(m_core.queued->id));
                                 m_core.running = std::exchange(m_core.queued, std::nullopt);
                                 post("seek-started", [this] { m_machine.seekStarted(); });
                                 if (std::exchange(m_core.atEnd, false))
                                     post("left-end", [this] { m_machine.leftEnd(); });
                                 else if (m_core.decoding && std::exchange(m_core.endedForNoVideo, false))
                                     post("left-end", [this] { m_machine.leftEnd(); });
                             } });
        if (core.running)
            steps.push_back({ 4, [this] {
                                 const Seek seek = *std::exchange(m_core.running, std::nullopt);
                                 note("core: lands seek #" + std::to_string(seek.id));
                                 show(coreLanding(seek.seconds));
                                 post("restarted", [this] { m_machine.restarted(); });
                                 positionChanged();
                                 if (!m_core.decoding)
                                     endForNoVideo();
                             } });
        if (anything && core.loaded && core.shown && !core.paused && !core.running && !core.queued && !core.atEnd)
            steps.push_back({ 4, [this] { playFrame(); } });
        if (!core.events.empty())
            steps.push_back({ 8, [this] { deliver(m_core.events, "core"); } });
        if (core.drawn)
            steps.push_back({ 4, [this] {
                                 const int frame = *std::exchange(m_core.drawn, std::nullopt);
                                 note("frame -> core-frame " + std::to_string(frame));
                                 m_machine.coreFrame(pictureOf(frame));
                             } });
        if (anything && chance(m_config.coreFailsOneIn))
            steps.push_back({ 0.5, [this] {
                                 note("core: fails");
                                 m_core.failed = true;
                                 m_core.events.clear();
                                 m_core.drawn.reset();
                                 m_machine.coreFailed(QStringLiteral("broken"));
                             } });
    }

    void load()
    {
        note("core: loads the file");
        m_core.loaded = true;
        // The answers for its length come after the load's restart, or before it.
        const bool lengthFirst = coin();
        const auto length = [this] { post("core-loaded", [this] { m_machine.coreLoaded(kDuration, QSize(64, 36)); }); };
        if (lengthFirst)
            length();
        show(0);
        post("restarted", [this] { m_machine.restarted(); });
        positionChanged();
        if (!lengthFirst)
            length();
    }

    void show(int frame)
    {
        ++m_core.moves;
        m_core.at = frame;
        m_core.shown = true;
        if (m_core.rendering)
            m_core.drawn = frame;
    }

    void positionChanged()
    {
        const double seconds = timeOf(m_core.at).start;
        post("position " + number(seconds), [this, seconds] { m_machine.positionChanged(seconds); });
    }

    // Without video (and, say, without sound) the core has nothing to play where it stands.
    void endForNoVideo()
    {
        if (std::exchange(m_core.endedForNoVideo, true))
            return;
        post("end (no video)", [this] {
            m_noVideoEnd = true;
            m_machine.reachedEnd();
            m_noVideoEnd = false;
        });
    }

    void playFrame()
    {
        if (m_core.at + 1 == kFrames) {
            note("core: reaches the end and pauses");
            m_core.atEnd = true;
            m_core.paused = true;
            const auto paused = [this] { post("pause-changed paused", [this] { m_machine.pauseChanged(true); }); };
            const bool pauseFirst = coin();
            if (pauseFirst)
                paused();
            post("end", [this] { m_machine.reachedEnd(); });
            if (!pauseFirst)
                paused();
            return;
        }
        note("core: plays frame " + std::to_string(m_core.at + 1));
        show(m_core.at + 1);
        positionChanged();
    }

    void runCommand()
    {
        const Command command = m_core.commands.front();
        m_core.commands.pop_front();
        switch (command.kind) {
        case Command::Kind::pause: {
            note(std::string("core: ") + (command.paused ? "pauses" : "plays") + " #" + std::to_string(command.id));
            const bool was = m_core.paused;
            if (!command.paused && m_core.atEnd) {
                // At the end it pauses again at once: its observers may not even see it.
                if (coin()) {
                    post("pause-changed playing", [this] { m_machine.pauseChanged(false); });
                    post("pause-changed paused", [this] { m_machine.pauseChanged(true); });
                }
            } else {
                m_core.paused = command.paused;
                if (was != m_core.paused) {
                    const bool paused = m_core.paused;
                    post(paused ? "pause-changed paused" : "pause-changed playing",
                        [this, paused] { m_machine.pauseChanged(paused); });
                }
            }
            const quint64 id = command.id;
            post("pause-set #" + std::to_string(id), [this, id] { m_machine.pauseSet(id); });
            break;
        }
        case Command::Kind::video: {
            const bool decoding = command.paused;
            note(std::string("core: ") + (decoding ? "decodes" : "decodes no") + " video #"
                + std::to_string(command.id));
            m_core.decoding = decoding;
            const quint64 id = command.id;
            post("video-set #" + std::to_string(id), [this, id] { m_machine.videoSet(id); });
            if (!decoding && coin())
                endForNoVideo();
            else if (decoding && m_core.endedForNoVideo && coin()) {
                m_core.endedForNoVideo = false;
                post("left-end", [this] { m_machine.leftEnd(); });
            }
            break;
        }
        case Command::Kind::askPause: {
            const bool paused = m_core.paused;
            post(std::string("pause-is ") + (paused ? "paused" : "playing"), [this, paused] { m_machine.pauseIs(paused); });
            break;
        }
        case Command::Kind::askPosition: {
            const std::optional<double> seconds
                = m_core.loaded ? std::optional(timeOf(m_core.at).start) : std::nullopt;
            const quint64 id = command.id;
            post("position-is #" + std::to_string(id) + " " + (seconds ? number(*seconds) : "none"),
                [this, id, seconds] { m_machine.positionIs(id, seconds); });
            break;
        }
        case Command::Kind::seek: {
            const quint64 id = command.id;
            const bool refused = !m_core.loaded;
            if (!refused)
                m_core.queued = Seek { id, command.seconds };
            post("seek-sent #" + std::to_string(id) + (refused ? " refused" : ""),
                [this, id, refused] { m_machine.seekSent(id, refused); });
            break;
        }
        }
    }

    void readerSteps(std::vector<Step>& steps, bool anything)
    {
        Reader& reader = m_reader;
        if (!reader.opened)
            steps.push_back({ 3, [this] {
                                 note("reader: opens the file");
                                 m_reader.opened = true;
                                 const bool readable = m_config.readable;
                                 answer(readable ? "reader-opened" : "reader-unreadable", [this, readable] {
                                     m_machine.readerOpened(readable,
                                         readable ? std::optional(timeOf(kFrames - 1)) : std::nullopt);
                                 });
                             } });
        if (reader.opened && !reader.requests.empty())
            steps.push_back({ 6, [this] { serve(); } });
        if (anything && reader.shown)
            steps.push_back({ 0.3, [this] {
                                 // The view was resized: the picture shown comes again.
                                 const auto [id, frame] = *m_reader.shown;
                                 note("reader: shows request " + std::to_string(id) + " again");
                                 answerPicture(id, frame);
                             } });
        if (!reader.answers.empty())
            steps.push_back({ 8, [this] { deliver(m_reader.answers, "reader"); } });
    }

    void answer(const std::string& what, std::function<void()> call)
    {
        m_reader.answers.push_back({ what, std::move(call) });
    }

    void answerPicture(quint64 id, int frame)
    {
        answer("picture " + std::to_string(id) + " of frame " + std::to_string(frame), [this, id, frame] {
            m_machine.picture(id, pictureOf(frame), timeOf(frame), readPointOf(frame));
        });
    }

    void serve()
    {
        const Request request = m_reader.requests.front();
        m_reader.requests.pop_front();
        const std::string id = std::to_string(request.id);
        // A newer request stops the work on an older one; one it cannot read it leaves.
        if (!m_reader.requests.empty() && coin()) {
            note("reader: drops request " + id);
            return;
        }
        if (!m_config.readable) {
            note("reader: cannot read request " + id);
            return;
        }
        if (chance(m_config.readerFailsOneIn)) {
            note("reader: fails request " + id);
            answer("reader-failed " + id, [this, request] { m_machine.readerFailed(request.id); });
            return;
        }
        const int frame = frameOnScreen(request.seconds);
        note("reader: answers request " + id);
        if (request.show) {
            m_reader.shown = std::pair(request.id, frame);
            answerPicture(request.id, frame);
        } else {
            const double readFrom = readPointOf(frame);
            answer("located " + id + " from " + number(readFrom),
                [this, request, readFrom] { m_machine.located(request.id, readFrom); });
        }
    }

    // The promises that hold after every step.
    void check()
    {
        if (!m_broken.empty() || failed() || m_machine.playing() || m_machine.state() != State::settled)
            return;
        if (!m_config.readable || m_config.readerFailsOneIn > 0)
            return;
        const int at = frameOnScreen(m_position);
        if (!m_screen || !m_screen->reader) {
            fail("paused and settled, the picture is not the reader's");
        } else if (m_screen->frame != at) {
            fail("paused and settled, the picture is frame " + std::to_string(m_screen->frame) + ", the position "
                + number(m_position) + " is on frame " + std::to_string(at));
        }
        const bool coreStill = !m_core.queued && !m_core.running
            && std::none_of(m_core.commands.begin(), m_core.commands.end(),
                [](const Command& command) { return command.kind == Command::Kind::seek; });
        const bool atSeek = at == m_seekFrame;
        // Where the core stopped, or where play was to start if the core never moved.
        const bool atCore = (coreStill && at == m_core.at) || (m_core.moves == m_movesAtPlay && at == m_playFrom);
        if (m_intent == Intent::pausedSeek && !atSeek)
            fail("after a paused seek to frame " + std::to_string(m_seekFrame) + " it settled on frame "
                + std::to_string(at));
        else if (m_intent == Intent::stop && !atCore)
            fail("play stopped with the core on frame " + std::to_string(m_core.at) + ", it settled on frame "
                + std::to_string(at));
        else if (m_intent == Intent::playSeek && !atSeek && !atCore)
            fail("a seek to frame " + std::to_string(m_seekFrame) + " while playing, then paused with the core on "
                + std::to_string(m_core.at) + ": it settled on frame " + std::to_string(at));
    }

    // ---- Effects: the core ----

    void command(const Command& command, const std::string& what)
    {
        note("  < " + what);
        if (!m_core.ready)
            fail(what + ": the core has not said it is ready");
        if (m_core.failed)
            fail(what + ": the core has failed");
        const bool moves
            = command.kind == Command::Kind::seek || (command.kind == Command::Kind::pause && !command.paused);
        if (moves && !m_core.toldDecoding)
            fail(what + ": the core was told to decode no video");
        m_core.commands.push_back(command);
    }
    void corePause(quint64 id, bool paused) override
    {
        command({ Command::Kind::pause, id, paused, 0 },
            std::string(paused ? "core pause #" : "core play #") + std::to_string(id));
    }
    void coreAskPause() override { command({ Command::Kind::askPause }, "ask pause"); }
    void coreVideo(quint64 id, bool decoding) override
    {
        command({ Command::Kind::video, id, decoding, 0 },
            std::string(decoding ? "core video #" : "core no video #") + std::to_string(id));
        m_core.toldDecoding = decoding;
    }
    void coreAskPosition(quint64 question) override
    {
        command({ Command::Kind::askPosition, question }, "ask position #" + std::to_string(question));
    }
    void coreSeek(quint64 seek, double seconds, std::optional<double> readFrom) override
    {
        command({ Command::Kind::seek, seek, false, seconds }, "core seek #" + std::to_string(seek) + " to "
                + number(seconds) + (readFrom ? " from " + number(*readFrom) : std::string()));
    }
    void coreRendering(bool rendering) override
    {
        note(std::string("  < ") + (rendering ? "core frames" : "no core frames"));
        m_core.rendering = rendering;
        // Drawn again at once: paused, no new one may come.
        if (rendering && m_core.shown)
            m_core.drawn = m_core.at;
    }

    // ---- Effects: the reader ----

    void readerShow(quint64 request, double seconds) override
    {
        note("  < show " + std::to_string(request) + " at " + number(seconds));
        m_reader.requests.push_back({ true, request, seconds });
    }
    void readerLocate(quint64 request, double seconds) override
    {
        note("  < locate " + std::to_string(request) + " at " + number(seconds));
        m_reader.requests.push_back({ false, request, seconds });
    }
    void readerRest() override { }

    // ---- Effects: the reports ----

    void reportTime(double seconds, bool now) override
    {
        note("  < time " + number(seconds) + (now ? "" : " limited"));
        m_position = seconds;
        m_seekPending = false;
    }
    void flushTime() override { }
    void dropHeldTime() override { }
    void reportPlaying(bool playing) override { note(playing ? "  < playing" : "  < paused"); }
    void reportLoaded(double, const QSize&, std::optional<FrameTime>) override { note("  < loaded"); }
    void reportPicture(const QImage& image, std::optional<FrameTime> frame) override
    {
        const int shown = frameOf(image);
        note("  < picture of frame " + std::to_string(shown) + (frame ? " (reader's)" : " (core's)"));
        m_screen = Screen { frame.has_value(), shown };
        if (frame || !m_config.readable || m_config.readerFailsOneIn > 0)
            return;
        if (!m_machine.playing())
            fail("a core frame is shown while paused");
        else if (m_floor && shown < *m_floor)
            fail("the core's frame " + std::to_string(shown) + " is shown, from before frame "
                + std::to_string(*m_floor) + " where play started");
    }
    void reportEnded() override
    {
        note("  < ended");
        if (m_noVideoEnd)
            fail("the core's end for want of video was taken for the end of play");
    }
    void reportFailed(const QString&) override { note("  < failed"); }

    struct Screen {
        bool reader = false;
        int frame = 0;
    };

    const Config m_config;
    std::mt19937 m_random;
    Core m_core;
    Reader m_reader;
    std::optional<Screen> m_screen;
    double m_position = 0;
    Intent m_intent = Intent::none;
    int m_seekFrame = 0;
    bool m_seekPending = false; // no time was reported since the last seek
    std::optional<int> m_floor; // playing: no core frame before it may show
    int m_playFrom = 0; // the frame play last started from
    int m_movesAtPlay = 0;
    bool m_noVideoEnd = false; // the core's end for want of video is being delivered
    Sequence m_sequence;
    std::vector<std::string> m_broken;
    PlaybackMachine m_machine; // last: it calls the rest
};

class PlaybackMachineOrders : public testing::TestWithParam<Config> { };

// Thousands of sequences of a hundred steps each, every one then drained and paused.
TEST_P(PlaybackMachineOrders, KeepItsPromisesInAnyOrder)
{
    constexpr unsigned kSequences = 3000;
    constexpr int kSteps = 100;
    for (unsigned seed = 1; seed <= kSequences; ++seed) {
        World world(GetParam(), seed);
        world.start();
        world.run(kSteps);
        world.drain();
        world.pauseAndDrain();
        ASSERT_TRUE(world.broken().empty()) << world.broken().front() << "\n"
                                            << testing::PrintToString(world.sequence());
    }
}

INSTANTIATE_TEST_SUITE_P(Parties, PlaybackMachineOrders,
    testing::Values(Config { "aReadableFile" }, Config { "aReaderThatFailsSometimes", true, 8, 0 },
        Config { "anUnreadableFile", false, 0, 0 }, Config { "aCoreThatMayFail", true, 0, 400 }),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

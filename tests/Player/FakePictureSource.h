#pragma once

#include "EventLoop.h"
#include "FakeWorkerClock.h"

#include "Platform/Player/PictureSource.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// A picture source the test plays: each lookup (frameAt(), readPointFor()) is held until the
// test makes it ask whether to stop (check()) or answer (finish()), so a test knows what the
// worker asked when. Reading ahead goes on by itself while the room set for it lasts, each
// frame taking its time on the fake clock; one frame read ahead may be held as a lookup is.
class FakePictureSource : public PictureSource {
public:
    enum class Call { frameAt, readPointFor, readAhead };
    struct Held {
        Call call = Call::frameAt;
        double seconds = 0; // of a lookup; a frame read ahead: its number, from 1
    };

    explicit FakePictureSource(std::shared_ptr<FakeWorkerClock> clock)
        : m_clock(std::move(clock))
    {
        m_video.width = 64;
        m_video.height = 48;
    }

    // `room` frames can be read ahead from now on, each taking `cost`; the frame read ahead
    // number `held` (counted from 1 since the start; 0: none) waits as a lookup does.
    void setReadAhead(int room, std::chrono::milliseconds cost, int held = 0)
    {
        const std::lock_guard lock(m_mutex);
        m_room = room;
        m_cost = cost;
        m_heldReadAhead = held;
    }
    // A lookup stopped on its way got to the frame starting at `start` (none: to no frame).
    void setReached(std::optional<double> start)
    {
        const std::lock_guard lock(m_mutex);
        m_reached = start;
    }
    int framesReadAhead() const
    {
        const std::lock_guard lock(m_mutex);
        return m_readAhead;
    }

    // The test's side: waits until a call is held that this has not told of yet.
    Held nextCall()
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, kHang, [&] { return m_held && m_calls > m_told; })) {
            ADD_FAILURE() << "no call came";
            return {};
        }
        m_told = m_calls;
        return *m_held;
    }
    // The call held asks whether to stop: what it was told. Told to, it gives up.
    bool check() { return command(Command::check); }
    // The call held answers: the frame at its time, where reading starts for it (0), a frame
    // read ahead.
    void finish() { command(Command::finish); }
    // Every call held, and every later one, gives up at once: so that a worker ends.
    void abandon()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_abandoned = true;
        }
        m_changed.notify_all();
    }

    // PictureSource
    const VideoStreamInfo& video() const override { return m_video; }
    std::optional<FrameTime> lastFrame(const Stopping&) override { return FrameTime { 9.96, 10.0 }; }
    std::optional<Frame> frameAt(double seconds, const Stopping& stopping) override
    {
        if (!hold({ Call::frameAt, seconds }, stopping))
            return std::nullopt;
        return Frame { nullptr, FrameTime { seconds, seconds + 0.04 }, 0 };
    }
    std::optional<Frame> reached(double seconds) const override
    {
        const std::lock_guard lock(m_mutex);
        if (!m_reached || *m_reached >= seconds)
            return std::nullopt;
        return Frame { nullptr, FrameTime { *m_reached, *m_reached + 0.04 }, 0 };
    }
    bool readAhead(const Stopping& stopping) override
    {
        if (stopping())
            return false;
        int number = 0;
        bool held = false;
        std::chrono::milliseconds cost {};
        {
            const std::lock_guard lock(m_mutex);
            if (m_room == 0)
                return false;
            number = m_readAhead + 1;
            held = number == m_heldReadAhead;
            cost = m_cost;
        }
        if (held && !hold({ Call::readAhead, double(number) }, stopping))
            return false;
        {
            const std::lock_guard lock(m_mutex);
            --m_room;
            ++m_readAhead;
        }
        m_clock->advance(cost);
        return true;
    }
    std::optional<double> readPointFor(double seconds, const Stopping& stopping) override
    {
        if (!hold({ Call::readPointFor, seconds }, stopping))
            return std::nullopt;
        return 0.0;
    }
    QImage picture(const Frame&, const QSize& size, qreal) override
    {
        return size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
    }
    void preparePicture(const QSize&) override { }

private:
    enum class Command { none, check, finish };

    // Holds the worker in `call` until the test says: false when told to stop.
    bool hold(Held call, const Stopping& stopping)
    {
        std::unique_lock lock(m_mutex);
        m_held = call;
        ++m_calls;
        m_changed.notify_all();
        for (;;) {
            m_changed.wait(lock, [&] { return m_command != Command::none || m_abandoned; });
            if (m_abandoned) {
                m_held.reset();
                return false;
            }
            const Command command = std::exchange(m_command, Command::none);
            bool stop = false;
            if (command == Command::check) {
                lock.unlock();
                stop = stopping();
                lock.lock();
                m_answer = stop;
            }
            if (command == Command::finish || stop) {
                m_held.reset();
                m_changed.notify_all();
                return !stop;
            }
            m_changed.notify_all();
        }
    }

    bool command(Command command)
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, kHang, [&] { return m_held.has_value(); })) {
            ADD_FAILURE() << "no call is held";
            return false;
        }
        const int call = m_calls;
        m_answer.reset();
        m_command = command;
        m_changed.notify_all();
        // Until the call has taken it: answered, or returned.
        m_changed.wait(lock, [&] { return m_answer || !m_held || m_calls != call; });
        return m_answer.value_or(false);
    }

    const std::shared_ptr<FakeWorkerClock> m_clock;
    VideoStreamInfo m_video;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Held> m_held;
    int m_calls = 0;
    int m_told = 0;
    Command m_command = Command::none;
    std::optional<bool> m_answer;
    bool m_abandoned = false;
    int m_room = 0;
    std::optional<double> m_reached;
    std::chrono::milliseconds m_cost { 0 };
    int m_heldReadAhead = 0;
    int m_readAhead = 0;
};

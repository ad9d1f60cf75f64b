#pragma once

#include <atomic>

// The flag by which the sheet asks its running export to stop. Written on the main thread
// and read on the export's worker, hence atomic. Never set back: a new export gets a new
// token.
class ExportCancelToken {
public:
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled { false };
};

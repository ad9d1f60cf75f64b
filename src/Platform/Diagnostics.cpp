/*
 * Prints diagnostic lines as UTF-8 to standard output, or to standard error after
 * useStandardError, one flushed write each.
 */
#include "Platform/Diagnostics.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Diagnostics {

namespace {
std::atomic<bool> toStandardError { false };
}

void useStandardError()
{
    toStandardError = true;
}

void print(const QString& line)
{
    static std::mutex mutex;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::FILE* stream = toStandardError ? stderr : stdout;
    // Taken only around the write, so concurrent lines come out whole.
    std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace Diagnostics

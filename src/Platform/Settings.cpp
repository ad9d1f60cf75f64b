/*
 * shared() makes the system store on first use and install() swaps it; both hold one mutex, so
 * neither sees the store half replaced.
 */
#include "Platform/Settings.h"

#include "Platform/SystemSettings.h"

#include <mutex>

namespace {

// Function-local statics are built on their first call, whatever order other statics start in.
std::mutex& sharedMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<Settings>& sharedStore()
{
    static std::shared_ptr<Settings> store;
    return store;
}

} // namespace

bool Settings::boolValue(const QString& key, bool fallback) const
{
    const QVariant v = value(key);
    // A stored false reads as false; only an absent key gives `fallback`.
    return v.isValid() ? v.toBool() : fallback;
}

QByteArray Settings::dataValue(const QString& key) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toByteArray() : QByteArray();
}

std::shared_ptr<Settings> Settings::shared()
{
    std::lock_guard lock(sharedMutex());
    auto& store = sharedStore();
    if (!store)
        store = std::make_shared<SystemSettings>();
    return store;
}

void Settings::install(std::shared_ptr<Settings> store)
{
    std::lock_guard lock(sharedMutex());
    sharedStore() = std::move(store);
}

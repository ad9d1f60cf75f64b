/*
 * Keeps settings in a hash guarded by one mutex, so calls from several threads never overlap.
 */
#include "Platform/MemorySettings.h"

QVariant MemorySettings::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    // A key never set gives a null QVariant.
    return m_values.value(key);
}

void MemorySettings::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_values.insert(key, value);
}

void MemorySettings::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_values.remove(key);
}

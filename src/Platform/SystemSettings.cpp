/*
 * One QSettings behind a mutex: calls from any thread run through it one at a time.
 */
#include "Platform/SystemSettings.h"

SystemSettings::SystemSettings()
    : m_settings(QStringLiteral("Tallyvantage"), QStringLiteral("Tallyvantage"))
{
}

QVariant SystemSettings::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings.value(key);
}

void SystemSettings::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_settings.setValue(key, value);
    // sync() writes at once, so the change reaches storage before the call returns.
    m_settings.sync();
}

void SystemSettings::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_settings.remove(key);
    m_settings.sync();
}

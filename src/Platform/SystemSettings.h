#pragma once

#include "Platform/Settings.h"

#include <QSettings>

#include <mutex>

// Settings kept by QSettings under the organisation and application "Tallyvantage".
class SystemSettings final : public Settings {
public:
    SystemSettings();

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    mutable std::mutex m_mutex;
    QSettings m_settings;
};

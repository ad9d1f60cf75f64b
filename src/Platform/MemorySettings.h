#pragma once

#include "Platform/Settings.h"

#include <QHash>

#include <mutex>

// Settings held in memory only: tests install one so that no test touches the user's.
class MemorySettings final : public Settings {
public:
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QVariant> m_values;
};

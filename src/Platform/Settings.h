#pragma once

#include <QString>
#include <QVariant>

#include <memory>

// The user's key-value settings (the session snapshot, consent flags). The program uses
// QSettings ("Tallyvantage"/"Tallyvantage"); tests install an in-memory store. Every
// implementation is safe to call from any thread: the crash reporter reads its consent
// flag on its own worker.
class Settings {
public:
    virtual ~Settings() = default;

    // An invalid QVariant when the key holds nothing.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    bool boolValue(const QString& key, bool fallback = false) const;
    QByteArray dataValue(const QString& key) const;

    // The process-wide store: the system settings unless another store was installed.
    // Hold the pointer for the length of a use: a store that install() replaces meanwhile
    // lives on until its last user lets it go (the crash reporter reads it on its worker).
    static std::shared_ptr<Settings> shared();
    static void install(std::shared_ptr<Settings> store);
};

#pragma once

#include <QString>

// The keys of the user's settings, each spelled here once.
namespace SettingsKeys {

// The saved session: the JSON bytes of its snapshot.
inline const QString session = QStringLiteral("tallyvantage.session");
// Bool, false when never written: whether crash reports may be sent. The consent dialog
// and the preferences sheet write it; the crash reporter reads it before every report.
inline const QString crashReportingEnabled = QStringLiteral("crashReportingEnabled");
// Bool, false when never written: whether the first-run consent question was asked.
inline const QString crashConsentAsked = QStringLiteral("crashConsentAsked");

} // namespace SettingsKeys

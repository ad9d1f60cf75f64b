/*
 * Test helpers for the document tests: printers that let gtest show QString, QUrl and scripted
 * alerts readably in failure messages, file read and write helpers, and a marker builder.
 */
#pragma once

#include "Models/StateFixtures.h"
#include "Models/Types.h"
#include "Platform/ScriptedDialogs.h"

#include <QFile>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

// Small values and file helpers shared by the shell and document-flow tests.

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QUrl& url, std::ostream* out)
{
    *out << url.toString().toStdString();
}
// Prints the style as critical or warning, then the title and the message in quotes.
inline void PrintTo(const ScriptedDialogs::Alert& alert, std::ostream* out)
{
    *out << (alert.style == Dialogs::AlertStyle::critical ? "critical" : "warning") << " \""
         << alert.title.toStdString() << "\": \"" << alert.message.toStdString() << '"';
}

// A file that cannot be opened reads as a marker text, so a comparison with expected content fails
// instead of matching an empty expectation.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The fatal assertion only returns from this helper; the calling test carries on, though the
// failure is still recorded.
inline void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using StateFixtures::match;

// Each call draws a fresh id, so two markers with the same time and label still differ.
inline Marker marker(double time, const QString& label)
{
    Marker result;
    result.id = QUuid::createUuid();
    result.startTime = time;
    result.label = label;
    return result;
}

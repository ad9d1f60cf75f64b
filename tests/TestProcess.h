#pragma once

#include "Platform/Media/MediaLibrary.h"
#include "Platform/Threads.h"
#include "ScopedHome.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <clocale>

// Runs a test program's tests inside `Application` (QGuiApplication for the core library's
// tests, QApplication for the widgets'): offscreen unless told otherwise, in a fresh home
// of its own (set before anything reads it: Qt keeps the settings' paths from their first
// use) with the test-mode standard paths, so that no test reads or writes the user's own
// settings or folders, and numbers read and written in the "C" locale as the program does.
template <typename Application> int runTests(int argc, char* argv[])
{
    Threads::waitAtExitForOtherThreads();
    const ScopedHome home;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Players sound nowhere: the tests run without a sound device, and need none.
    if (qEnvironmentVariableIsEmpty("TALLYVANTAGE_AUDIO_OUTPUT"))
        qputenv("TALLYVANTAGE_AUDIO_OUTPUT", "null");
    QStandardPaths::setTestModeEnabled(true);
    Application app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    MediaLibrary::initialize();
    QCoreApplication::setOrganizationName(QStringLiteral("TallyvantageTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TallyvantageTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

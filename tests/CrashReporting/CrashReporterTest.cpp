#include "LoopbackReceiver.h"

#include "Platform/MemorySettings.h"
#include "Utils/CrashReporting/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The only test that arms the program's one reporter in this process (its crash handlers
// stay installed until the process ends); every other reporter test runs the crash probe.
TEST(CrashReporterService, ConsentWithdrawnWhileAnErrorWaitsStopsItsSend)
{
    LoopbackReceiver receiver;
    receiver.setStatus(0);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Tallyvantage";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile record(folder + "/pending_crash.json");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(R"({"timestamp":"5","signal":11})");
    record.close();

    auto settings = std::make_shared<MemorySettings>();
    settings->setValue("crashReportingEnabled", true);
    Settings::install(settings);
    CrashReporter& reporter = CrashReporter::shared();
    reporter.setup(QStringLiteral("http://testkey@127.0.0.1:%1/42").arg(receiver.port()), folder);

    // The start-up send is held by the receiver, so the error has to wait behind it.
    ASSERT_TRUE(receiver.waitForRequests(1));
    reporter.captureError(std::runtime_error("waiting"), { { "step", "export" } });
    settings->setValue("crashReportingEnabled", false);
    receiver.setStatus(200);

    ASSERT_TRUE(reporter.waitUntilIdle(kHang));
    EXPECT_EQ(receiver.requests().size(), 1u);
    EXPECT_FALSE(record.exists());
}

} // namespace

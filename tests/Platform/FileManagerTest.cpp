#include "Platform/FileManager.h"
#include "EventLoop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's file manager on a private session bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

// The file is shown selected by the file manager on the session bus, its path sent as an
// encoded file URI (a space and a non-ASCII letter included).
TEST(FileManager, RevealAsksTheFileManagerToShowTheFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), { QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address") });
    ASSERT_TRUE(daemon.waitForStarted(kHangMs));
    ASSERT_TRUE(waitFor([&] { return daemon.canReadLine(); }));
    const QByteArray address = daemon.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    // The code under test uses the session bus, which is this one from its first use on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    FakeFileManager fake;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake"));
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
            QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    const QString path = QStringLiteral("/tmp/exports/scoreboard é 1.mp4");
    FileManager::reveal(path);
    EXPECT_TRUE(waitFor([&fake] { return !fake.shown.isEmpty(); }));
    EXPECT_EQ(fake.shown, QStringList { QStringLiteral("file:///tmp/exports/scoreboard%20%C3%A9%201.mp4") });
    EXPECT_EQ(QUrl(fake.shown.value(0)).toLocalFile(), path);

    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    daemon.kill();
    daemon.waitForFinished(kHangMs);
}

} // namespace

#include "FileManagerTest.moc"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <clocale>

// Every test program runs inside a QApplication (fonts, images and widgets need one), with
// the test-mode standard paths so that no test reads or writes the user's own settings.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(QStringLiteral("TallyvantageTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TallyvantageTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QApplication>
#include <QMainWindow>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Number parsing and formatting must not follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(QStringLiteral("Tallyvantage"));
    QCoreApplication::setApplicationName(QStringLiteral("Tallyvantage"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tallyvantage"));
    window.resize(900, 640);
    window.show();
    return app.exec();
}

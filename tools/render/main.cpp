#include "ContactSheet.h"
#include "ProjectRender.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <clocale>

namespace {

constexpr const char* kUsage
    = "usage: tallyvantage-render --contact-sheet OUT.png\n"
      "       tallyvantage-render PROJECT.tvp --time SECONDS [--scale S] (-o OUT.png | --print-score)\n";

int usageError(const QString& message)
{
    QTextStream(stderr) << "tallyvantage-render: " << message << '\n' << kUsage;
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // A drawing tool: no window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--contact-sheet"))
        return writeContactSheet(args[1]);
    if (args.isEmpty())
        return usageError(QStringLiteral("missing arguments"));
    if (args.contains(QLatin1String("--contact-sheet")))
        return usageError(QStringLiteral("--contact-sheet takes one file name and nothing else"));
    const int status = renderProject(args);
    if (status == 2)
        QTextStream(stderr) << kUsage;
    return status;
}

/*
 * Entry point of the render tool. It chooses between contact-sheet mode, which takes exactly one
 * output name, and project mode, which is handled by `renderProject`, and it prints the usage text
 * on --help and after any usage error. It runs a QGuiApplication on the offscreen platform unless
 * another platform is already set, so no display is needed.
 */
#include "../ToolMain.h"
#include "ContactSheet.h"
#include "Platform/Diagnostics.h"
#include "ProjectRender.h"
#include "RenderOutput.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <clocale>

namespace {

constexpr const char* kUsage
    = "usage: tallyvantage-render --contact-sheet OUT.png\n"
      "       tallyvantage-render PROJECT.tvp --time SECONDS [--scale S] (-o OUT.png | --print-score)\n"
      "Draws scoreboards: every template on one sheet, or a project's board at a time of its video\n"
      "(.png or .jpg by the name's extension). --print-score writes the score in force as JSON.\n";

int usageError(const QString& message)
{
    QTextStream(stderr) << "tallyvantage-render: " << message << '\n' << kUsage;
    return 2;
}

int run(int argc, char* argv[])
{
    // A drawing tool: no window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Fixes number formatting and parsing to use a dot, whatever the user's locale is. This is
    // done after the application is created, since creating it can change the process locale.
    std::setlocale(LC_NUMERIC, "C");

    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    // Only the exact form "--contact-sheet OUT" reaches this branch; any other use of that flag
    // falls through to the error below.
    if (args.size() == 2 && args[0] == QLatin1String("--contact-sheet")) {
        if (!imageFormatFor(args[1]))
            return usageError(
                QStringLiteral("%1: cannot write that kind of file; use a .png or .jpg name").arg(args[1]));
        return writeContactSheet(args[1]);
    }
    if (args.isEmpty())
        return usageError(QStringLiteral("missing arguments"));
    if (args.contains(QLatin1String("--contact-sheet")))
        return usageError(QStringLiteral("--contact-sheet takes one file name and nothing else"));
    const int status = renderProject(args);
    // Status 2 is renderProject's status for a usage mistake, so the usage text follows its
    // message.
    if (status == 2)
        QTextStream(stderr) << kUsage;
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    // Standard output carries the tool's result alone.
    Diagnostics::useStandardError();
    return runTool("tallyvantage-render", [&] { return run(argc, argv); });
}

// Leaks on purpose inside a slot, where every timer, queued call and signal of the program
// runs: the leak check must still report it, whatever it suppresses in Qt's libraries.

#include <QCoreApplication>
#include <QTimer>

#include <cstddef>

namespace {

// The size the test looks for in the report.
constexpr std::size_t kLeakedBytes = 4242;

// Not inlined, so that the report's stack names it.
[[gnu::noinline]] void leakInSlot()
{
    // Through a volatile pointer, so that the allocation is neither dropped by the compiler
    // nor left reachable.
    [[maybe_unused]] static char* volatile lost = nullptr;
    lost = new char[kLeakedBytes];
    lost = nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        leakInSlot();
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

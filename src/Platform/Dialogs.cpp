/*
 * Keeps the process-wide Dialogs in a function-local shared pointer. When none is installed,
 * shared() puts in a headless implementation that cancels panels, answers confirmations no, prints
 * alerts as diagnostics and still reveals files.
 */
#include "Platform/Dialogs.h"

#include "Platform/Diagnostics.h"
#include "Platform/FileManager.h"

namespace {

class HeadlessDialogs final : public Dialogs {
public:
    std::optional<QString> openFile(const FilePanel&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FilePanel&) override { return std::nullopt; }
    void alert(AlertStyle, const QString& title, const QString& message) override
    {
        Diagnostics::print(QStringLiteral("[Dialogs] %1: %2").arg(title, message));
    }
    bool confirm(const Confirmation&) override { return false; }
    void reveal(const QString& path) override { FileManager::reveal(path); }
};

std::shared_ptr<Dialogs>& installed()
{
    static std::shared_ptr<Dialogs> dialogs;
    return dialogs;
}

} // namespace

Dialogs& Dialogs::shared()
{
    auto& dialogs = installed();
    // Made on first use, so installing one beforehand means the headless one is never created.
    if (!dialogs)
        dialogs = std::make_shared<HeadlessDialogs>();
    return *dialogs;
}

void Dialogs::install(std::shared_ptr<Dialogs> dialogs)
{
    installed() = std::move(dialogs);
}

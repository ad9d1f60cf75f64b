#include "Platform/Dialogs.h"

#include "Platform/FileManager.h"

#include <cstdio>

namespace {

class HeadlessDialogs final : public Dialogs {
public:
    std::optional<QString> openFile(const FilePanel&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FilePanel&) override { return std::nullopt; }
    void alert(AlertStyle, const QString& title, const QString& message) override
    {
        std::printf("[Dialogs] %s: %s\n", qPrintable(title), qPrintable(message));
        std::fflush(stdout);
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
    if (!dialogs)
        dialogs = std::make_shared<HeadlessDialogs>();
    return *dialogs;
}

void Dialogs::install(std::shared_ptr<Dialogs> dialogs)
{
    installed() = std::move(dialogs);
}

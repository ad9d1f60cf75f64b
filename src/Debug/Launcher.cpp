/*
 * Finds the launcher's own path through /proc and puts the debug library's name in place of its
 * file name. It then hands the command line to the library's entry, returning 1 if any step fails.
 */
#include "Debug/DebugLibrary.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

// Loads libTallyvantage.debug.so from the launcher's own folder and enters it.
int main(int argc, char* argv[])
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "[Launcher] cannot locate the launcher\n");
        return 1;
    }
    std::string folder(self, static_cast<size_t>(length));
    // Keeps the final slash, so "/opt/app/launcher" becomes "/opt/app/".
    folder.erase(folder.find_last_of('/') + 1);
    const std::string library = folder + "libTallyvantage.debug.so";

    const DebugLibrary::Entry entry = DebugLibrary::load(library.c_str(), "Launcher");
    if (!entry)
        return 1;
    return entry(argc, argv);
}

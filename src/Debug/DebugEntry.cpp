#include "TallyvantageApp.h"

// The development build's entry, entered by the Tallyvantage.debug launcher: runs the
// application as the program does and returns 0 once it quits.
extern "C" __attribute__((visibility("default"))) int __debug_main_executable_dylib_entry_point(int argc, char* argv[])
{
    TallyvantageApp::main(argc, argv);
    return 0;
}

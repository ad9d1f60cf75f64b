/*
 * Program entry point: passes the command-line arguments to TallyvantageApp::main and returns its
 * result as the exit code.
 */
#include "TallyvantageApp.h"

int main(int argc, char* argv[])
{
    return TallyvantageApp::main(argc, argv);
}

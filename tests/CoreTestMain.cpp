#include "TestProcess.h"

#include <QGuiApplication>

// The core library's tests draw into images and use fonts, which need a QGuiApplication;
// they never need widgets.
int main(int argc, char* argv[])
{
    return runTests<QGuiApplication>(argc, argv);
}

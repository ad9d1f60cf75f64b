#include "TestProcess.h"

#include <QApplication>

// Widget tests drive real widgets, which need a QApplication.
int main(int argc, char* argv[])
{
    return runTests<QApplication>(argc, argv);
}

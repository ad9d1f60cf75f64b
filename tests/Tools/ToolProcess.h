#pragma once

#include "EventLoop.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// One run of a program (a developer tool, the ffmpeg CLI) as a child process: its exit
// status (-1 when it did not exit normally) and everything it wrote. `childSetUp` runs in
// the child before the program starts.
struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;

    static ToolRun of(const QString& program, const QStringList& args, const std::function<void()>& childSetUp = {})
    {
        QProcess process;
        if (childSetUp)
            process.setChildProcessModifier(childSetUp);
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(kHangMs)) << program.toStdString();
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError() };
    }
};

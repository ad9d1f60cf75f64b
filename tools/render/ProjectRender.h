#pragma once

#include <QStringList>

// The scoreboard of a project document at one time of its video:
//   PROJECT.tvp --time SECONDS [--scale S] (-o OUT.png|OUT.jpg | --print-score)
// The score in force is the latest marker's at that time, else the project's initial
// score, else the match's all-zero score. -o draws it with the project's template into a
// picture of the canvas size times the scale (transparent around the board in a PNG);
// --print-score writes the score as one line of JSON to standard output. Returns the exit
// status; problems go to standard error.
int renderProject(const QStringList& args);

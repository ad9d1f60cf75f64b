#pragma once

#include "Models/Score.h"
#include <QWidget>

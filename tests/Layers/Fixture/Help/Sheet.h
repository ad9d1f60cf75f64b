#pragma once

#include "Models/Score.h"
#include "Sidebar/Row.h"

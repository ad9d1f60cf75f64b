#pragma once

#include "Models/Score.h"

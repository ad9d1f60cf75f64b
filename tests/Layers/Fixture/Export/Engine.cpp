#include "Export/Engine.h"

#include "Export/Sheet/View.h"
#include "Models/Score.h"

#include "Export/Engine.h"

#include "Export/SheetView.h"
#include "Models/Score.h"

#include "Export/SheetView.h"

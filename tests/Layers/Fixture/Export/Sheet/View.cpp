#include "Export/Sheet/View.h"

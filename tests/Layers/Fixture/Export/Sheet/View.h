#pragma once

#include "App/Window.h"
#include "Export/Engine.h"

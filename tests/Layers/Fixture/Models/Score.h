#pragma once

#include "App/Window.h"

// The conventional header of the visual styles.
#pragma once

#include "win/controls/uxtheme.h"
#include "windows.h"

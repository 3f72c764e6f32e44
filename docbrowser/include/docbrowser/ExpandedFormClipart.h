// A pane form of the program shown expanded in a pane of its own.
#pragma once

#include "docbrowser/Clipart.h"

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class ExpandedFormClipart : public CClipartView {};

DV_EXPORTS_END

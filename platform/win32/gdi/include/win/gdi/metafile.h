// Enhanced metafiles: pictures recorded as drawing commands, handed between libraries.
#pragma once

#include "win/types.h"

DV_DECLARE_HANDLE(HENHMETAFILE);

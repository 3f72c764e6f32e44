// What a folder search reports of a symbolic link: the link is an entry of the folder, marked
// so, and a walk through folders does not follow it.
#pragma once

#include "win/base.h"

constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

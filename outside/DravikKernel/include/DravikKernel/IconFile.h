// Icons read from a stream: the kernel loads a picture a person chose (an .ico file) without
// knowing where its bytes lie.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

namespace dvio {
class IReadStream;
}

// The icon of an .ico file read from the stream's position, at `size` pixels square (its frame
// nearest that size, scaled), or null: a stream that is no icon file (a wrong header, no frame,
// frames that run past the end, more than 4 MB), or whose every frame is smaller than
// `minimumSize` pixels. The caller destroys the icon.
HICON LoadIconFromFile(dvio::IReadStream& stream, int minimumSize, int size);

DV_EXPORTS_END

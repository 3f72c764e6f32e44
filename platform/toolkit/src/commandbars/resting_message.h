// The status line's own text while the bars give their hints in it.
#pragma once

class CXTPCommandBars;

namespace dvtk::commandbars {

// Notes what the frame's status line says before a first hint replaces it.
void keepRestingMessage(CXTPCommandBars* bars);
// Puts the noted text back, once no hint is shown any more.
void restoreRestingMessage(CXTPCommandBars* bars);

} // namespace dvtk::commandbars

#include "pal/first_window.h"

#include "driver.h"

#include "pal/gdi.h"

#include <thread>

namespace pal::win {

void prepareFirstWindow() {
    // Detached: neither touches anything a program's end takes down, and a display that never
    // answers keeps its own bounded wait.
    std::thread([] { driver().prepareShowing(); }).detach();
    std::thread([] { pal::gdi::prepareText(); }).detach();
}

} // namespace pal::win

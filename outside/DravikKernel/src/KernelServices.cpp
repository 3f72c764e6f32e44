/*
 * Provides shell services: program and user-data paths, registration of the drawing file type with
 * the desktop, and message boxes. The message boxes share a caption that a mutex guards.
 */
#include "DravikKernel/KernelServices.h"

#include "DVDiagnostics/Trace.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/base.h"
#include "win/controls.h"
#include "win/system/desktop_types.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Caption {
    std::mutex mutex;
    std::wstring text = L"DRAVIK CAD";
};

// Never deleted, so the caption stays readable during static destruction.
Caption& caption() {
    static Caption* c = new Caption;
    return *c;
}

} // namespace

namespace dvkernel {
// Puts the caption back to its starting text.
void resetCaption() {
    DVMessageBox::SetCaption(L"DRAVIK CAD");
}
} // namespace dvkernel

// Absolute names come back unchanged. Otherwise mode 0 picks the program folder and any other mode
// the roaming data folder with two subfolders, and create makes that folder, ignoring any failure.
// Example: folder "/opt/app" with name "a.ini" gives "/opt/app/a.ini", and an empty name gives the
// folder alone.
std::wstring DVAppendProgramPath(const wchar_t* name, int mode, bool create) {
    const std::wstring_view file = name ? name : L"";
    if (pal::path::isAbsolute(file))
        return std::wstring(file);
    const fs::path folder =
        mode == 0 ? pal::folders::programDir() : pal::folders::roamingAppData() / "Dravik" / "DravikCad 18";
    if (create) {
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    std::wstring path = pal::path::fromNative(folder);
    if (file.empty())
        return path;
    // Drive paths join with the platform's separator, native folders with their own.
    const wchar_t separator = !path.empty() && path.front() == L'/' ? L'/' : L'\\';
    if (!path.empty() && path.back() != L'/' && path.back() != L'\\')
        path += separator;
    return path + std::wstring(file);
}

// Registers nothing and returns false unless open is set.
bool DVRegisterShellFileTypes(UINT templateId, const wchar_t* program, bool open, bool makeDefault) {
    if (!open)
        return false;
    // "title\ndocument\nnew name\nfilter name\nextension\n...": the filter's name and extension.
    std::vector<std::wstring> parts;
    const std::wstring text = DVLoadString(templateId);
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(L'\n', start);
        parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    // Example: "\n\n\nDrawings (*.grb)\n.grb" splits into five parts, the fourth "Drawings
    // (*.grb)" and the fifth ".grb". Fewer parts or an empty extension return false.
    if (parts.size() < 5 || parts[4].empty())
        return false;
    // "Drawings (*.grb)" reads "Drawings" in the desktop's lists, which show the pattern beside.
    std::wstring description = parts[3];
    if (const std::size_t pattern = description.rfind(L" ("); pattern != std::wstring::npos)
        description.erase(pattern);
    pal::desktop::FileType type{parts[4], description, program != nullptr ? program : L"", "dravikcad",
                                makeDefault};
    return pal::desktop::registerFileType(type);
}

// The box has no owner window. The text, type and answer go to the call record, with a null text
// recorded as empty.
int DVMessageBox::Show(const wchar_t* text, UINT type) {
    const std::wstring title = GetCaption();
    const int answer = MessageBoxW(nullptr, text, title.c_str(), type);
    dvtrace::record("DravikKernel", "DVMessageBox::Show(" + pal::text::toUtf8(text ? text : L"") + "," +
                                        std::to_string(type) + ") -> " + std::to_string(answer));
    return answer;
}

void DVMessageBox::SetCaption(const wchar_t* text) {
    std::lock_guard lock(caption().mutex);
    caption().text = text ? text : L"";
}

std::wstring DVMessageBox::GetCaption() {
    std::lock_guard lock(caption().mutex);
    return caption().text;
}

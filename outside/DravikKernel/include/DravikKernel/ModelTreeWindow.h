// A model-tree window of the 3D module: the module makes it from the saved state of such a
// window and the element group it lists, and the host gives it the window it shows in.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CDvw32Doc;

class CDVModelTreeWindow {
public:
    const std::vector<std::uint8_t>& GetState() const { return state_; }
    const std::wstring& GetSpecType() const { return specType_; }
    int GetGroupType() const { return groupType_; }
    // The host's window the tree shows in; null until one is registered.
    HWND GetWindow() const { return window_; }
    CDvw32Doc* GetDocument() const { return document_; }
    int GetTheme() const { return theme_; }

private:
    friend class CDVCom_Is3D;
    std::vector<std::uint8_t> state_;
    std::wstring specType_;
    int groupType_ = 0;
    HWND window_ = nullptr;
    CDvw32Doc* document_ = nullptr;
    int theme_ = 0;
};

// What the module says of a model-tree window for its pane: an icon (the caller destroys it;
// may be null), the icon's id in the module's image list (0: none) and a caption.
struct DVModelTreeDescription {
    HICON icon = nullptr;
    int iconId = 0;
    std::wstring caption;
};

DV_EXPORTS_END

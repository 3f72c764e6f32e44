/*
 * Fills a ribbon popup with one button per profile of the active drawing view, and applies the
 * chosen profile through the 3D module. ActiveDrawingViewOf finds the view through the control's
 * command bars. Each time the popup opens outside customize mode, Rebuild clears the bar and asks
 * the module for profiles and colour indices. When nothing is added, a label owned by the popup is
 * added instead. Each ProfileButton draws a bordered colour swatch for each requested size, caches
 * it, and on execution applies its caption as the profile name.
 */
#include "ribbon/ProfilePopup.h"

#include "ribbon/RibbonControls.h"

#include "DVGC/ColorTable.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/View.h"

#include <cstdint>
#include <vector>

// DVGetActiveView is used only when there are no command bars or no site. A site that is not a
// frame, or a frame with no active frame or view of this type, gives null rather than the global
// view.
CDVView* ActiveDrawingViewOf(CXTPControl* control) {
    CXTPCommandBars* bars = control != nullptr ? control->GetCommandBars() : nullptr;
    if (bars == nullptr || bars->GetSite() == nullptr)
        return DVGetActiveView();
    auto* frame = dynamic_cast<CFrameWnd*>(bars->GetSite());
    CFrameWnd* active = frame != nullptr ? frame->GetActiveFrame() : nullptr;
    return active != nullptr ? dynamic_cast<CDVView*>(active->GetActiveView()) : nullptr;
}

// ---- the popup ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(ProfilePopup, CXTPControlPopup)

ProfilePopup::ProfilePopup(CXTPCommandBars* bars) {
    // The label is made once and lives as long as the popup. Each Rebuild adds it with an extra
    // reference, so the next RemoveAll drops only that reference.
    m_emptyLabel = new CXTPControlLabel;
    m_emptyLabel->SetCaption(Dravik::I18n::Translate(L"profile_popup.empty").c_str());
    if (bars != nullptr) {
        CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(bars);
        SetCommandBar(bar);
        // The creation reference is dropped once the control holds the bar.
        bar->InternalRelease();
    }
    // With manual update, the frame's command-update pass leaves this popup's state alone.
    SetFlags(GetFlags() | xtpFlagManualUpdate);
}

ProfilePopup::~ProfilePopup() {
    // Releases the construction reference. A reference taken by Rebuild goes with the bar's
    // controls.
    m_emptyLabel->InternalRelease();
}

BOOL ProfilePopup::OnSetPopup(BOOL bPopup) {
    if (bPopup && GetCommandBar() != nullptr) {
        // While the bars are being customized, the entries stay as they are and the base handler
        // is not called.
        if (CXTPCommandBars* bars = GetCommandBars(); bars != nullptr && bars->IsCustomizeMode())
            return TRUE;
        Rebuild();
    }
    return CXTPControlPopup::OnSetPopup(bPopup);
}

void ProfilePopup::Rebuild() {
    CXTPControls* entries = GetCommandBar()->GetControls();
    entries->RemoveAll();
    CDVView* view = ActiveDrawingViewOf(this);
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    if (view != nullptr && module != nullptr && view->HasProfiles()) {
        std::vector<std::shared_ptr<const CDVProfile>> profiles;
        std::vector<std::int32_t> colors;
        module->GetProfiles(view->GetProfileObject(), view->GetProfileNumber(), profiles, colors);
        // A module may answer fewer colours than profiles: those profiles are listed without a
        // swatch rather than losing the whole list.
        for (std::size_t i = 0; i < profiles.size(); ++i) {
            if (profiles[i] == nullptr)
                continue;
            // -1 means no swatch: the button then sets no icon id, and GetImage returns null.
            const int color = i < colors.size() ? colors[i] : -1;
            auto* button = new ProfileButton(profiles[i]->GetName().c_str(), color);
            entries->Add(button);
            MarkTransient(button);
        }
    }
    // This is also reached when the view, module or profiles are missing, or when every profile
    // entry was null.
    if (entries->GetCount() == 0) {
        m_emptyLabel->InternalAddRef();
        entries->Add(m_emptyLabel);
    }
}

CXTPControl* ProfilePopup::Clone(BOOL bRecursive) {
    // The copy shares or clones the popup bar as the tool kit's popups do: one without it would
    // open nothing until the next start rebuilt it from the state.
    auto* copy = new ProfilePopup;
    // The copy was built without bars, so it has its own label but no bar until Copy supplies one.
    copy->CXTPControlPopup::Copy(this, bRecursive);
    return copy;
}

// ---- a profile's entry -------------------------------------------------------------------------

ProfileButton::ProfileButton(const CString& name, int colorIndex) : m_colorIndex(colorIndex) {
    SetCaption(name);
    // A colour index of -1 leaves the button without the swatch icon id.
    if (colorIndex != -1)
        SetIconId(kProfileSwatchIconId);
}

ProfileButton::~ProfileButton() = default;

// Icons are built on demand, one per pixel size, and cached in m_icons. Each size is drawn once
// for the button's lifetime, so a later change to the colour table is not picked up.
CXTPImageManagerIcon* ProfileButton::GetImage(int size) {
    if (m_colorIndex == -1 || size <= 0)
        return nullptr;
    if (const auto it = m_icons.find(size); it != m_icons.end())
        return it->second.get();
    LPBYTE bits = nullptr;
    HBITMAP colour = CXTPImageManager::Create32BPPDIBSection(nullptr, size, size, &bits);
    if (colour == nullptr || bits == nullptr) {
        if (colour != nullptr)
            ::DeleteObject(colour);
        return nullptr;
    }
    const COLORREF rgb = GetColorTable()->GetColor(static_cast<std::uint32_t>(m_colorIndex));
    // COLORREF keeps red in the low byte, but a 32-bit DIB pixel keeps blue there. So red and blue
    // are swapped and alpha is set opaque: RGB(255,0,0), which is 0x0000FF, becomes 0xFFFF0000.
    const std::uint32_t inner = 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    auto* pixels = reinterpret_cast<std::uint32_t*>(bits);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The outer one-pixel frame is black. For size 1 or 2, every pixel lies on the ring.
            const bool ring = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                   static_cast<std::size_t>(x)] = ring ? 0xFF000000u : inner;
        }
    // Rows of a monochrome bitmap are padded to 16-bit words. For size 20 that gives (20+15)/16*2
    // = 4 bytes per row, 80 bytes in all, with every mask bit set.
    const std::vector<BYTE> ones(
        static_cast<std::size_t>((size + 15) / 16 * 2) * static_cast<std::size_t>(size), 0xFF);
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, ones.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    // CreateIconIndirect copies the bitmaps, so both are deleted whether or not it succeeds.
    HICON handle = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    if (handle == nullptr)
        return nullptr;
    auto icon = std::make_unique<CXTPImageManagerIcon>(static_cast<UINT>(kProfileSwatchIconId), size, size);
    icon->SetIcon(handle, xtpImageNormal);
    ::DestroyIcon(handle);
    return (m_icons[size] = std::move(icon)).get();
}

void ProfileButton::OnExecute() {
    // The execution may rebuild the popup and this button with it: what the module needs is
    // taken first.
    CDVView* view = ActiveDrawingViewOf(this);
    // The caption is copied into a std::wstring so the name survives even if the base call
    // destroys the button.
    const std::wstring name(GetCaption().GetString());
    CXTPControlButton::OnExecute();
    if (CDVCom_Is3D* module = CDVCom_Is3D::Instance(); view != nullptr && module != nullptr)
        module->ApplyProfile(view->GetProfileObject(), name);
}

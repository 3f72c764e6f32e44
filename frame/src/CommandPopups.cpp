/*
 * Builds the command popups of the frame's bars and fills in the texts of their controls. A popup
 * comes either from a fixed command list as a button popup, or from a command group as a split
 * button of the registered commands. Each gets a tear-off bar and, where applicable, a trailing
 * expand button that CDVControlButton turns into expanding. AnswerCreateControl answers the
 * command bars' control requests, trying the auto menu, then the custom control factory, and for
 * tool bars a command popup. InitFrameControl sets captions, tooltips, prompts and descriptions
 * through the optional services, each missing service giving empty text.
 */
#include "frame/CommandPopups.h"

#include "frame/CommandBars.h"
#include "frame/ControlFactory.h"
#include "frame/ControlTable.h"

#include "DravikUI/AutoMenu.h"
#include "DravikUI/XML.h"
#include "panels/DataExchange.h"

#include "DVTextCore/I18n.h"
#include "XTToolkitPro.h"

namespace {

// The tear-off width and bar width are passed to the tool kit as they are; only the expand
// button's width is scaled by DPI.
constexpr int kTearOffWidth = 400;
constexpr int kPopupBarWidth = 10000;
constexpr int kExpandWidth = 10;

// CDVControlButton is used, so these buttons adopt or expand on execution.
void addButtons(CXTPCommandBar* bar, std::span<const int> ids) {
    for (const int id : ids)
        bar->GetControls()->Add(new CDVControlButton, id);
}

// The expand button always goes last; expandPopup relies on this when it leaves the last id out.
void addExpandButton(CXTPCommandBar* bar) {
    CXTPControl* expand = bar->GetControls()->Add(new CDVControlButton, CDVControlButton::kExpandId);
    expand->SetWidth(CXTPDpi::ScaleX(kExpandWidth));
}

void finishPopupBar(CXTPPopupBar* bar, int id, const std::wstring& title) {
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
        CXTPControl* control = bar->GetControls()->GetAt(i);
        // Each tooltip is the control's caption without command letters.
        control->SetTooltip(GetStrWithoutCommandLetters(control->GetCaption().GetString()).c_str());
    }
    // The tear-off popup carries the popup's own id and title.
    bar->SetTearOffPopup(title.c_str(), static_cast<UINT>(id), kTearOffWidth);
    bar->SetWidth(kPopupBarWidth);
}

std::wstring call(const std::function<std::wstring(int)>& source, int id) {
    // An empty function gives an empty string, so every service is optional.
    return source ? source(id) : std::wstring();
}

// A control whose tip would only repeat its caption tells what its command does instead.
bool takesCommandTip(const CXTPControl& control, const ControlInitServices& services) {
    return services.commandTip != nullptr &&
           control.GetTooltip().GetString() == GetStrWithoutCommandLetters(control.GetCaption().GetString());
}

} // namespace

CXTPControlPopup* CreateCommandPopup(CXTPCommandBars* bars, int id, const CommandPopupServices& services) {
    // A non-empty fixed list wins. Otherwise the id needs a command group, and without one no
    // popup is made.
    const std::span<const int> fixed = FixedPopupCommands(id);
    std::optional<int> group;
    if (fixed.empty()) {
        group = FindCommandGroup(id);
        if (!group)
            return nullptr;
    }
    CXTPControlPopup* popup = CXTPControlPopup::CreateControlPopup(fixed.empty() ? xtpControlSplitButtonPopup
                                                                                 : xtpControlButtonPopup);
    popup->SetID(id);
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(bars);
    popup->SetCommandBar(bar);
    // SetCommandBar keeps its own reference, so the one taken at creation is released here.
    bar->InternalRelease();
    std::wstring title;
    if (!fixed.empty()) {
        addButtons(bar, fixed);
        if (FixedPopupHasExpandButton(id))
            addExpandButton(bar);
        // Command 1416 takes a translated title; any other fixed popup takes its command's
        // caption.
        title = id == 1416 ? Dravik::I18n::Translate("panels.ribbon.enableclipplane")
                           : call(services.commandCaption, id);
    } else {
        // Without isRegistered, every command of the group is added.
        for (const int command : CommandGroupCommands(*group))
            if (!services.isRegistered || services.isRegistered(command))
                bar->GetControls()->Add(new CDVControlButton, command);
        addExpandButton(bar);
        // Group -1 takes the command's caption; any other group takes its loaded string, without
        // command letters.
        title = *group == -1 ? call(services.commandCaption, id)
                             : GetStrWithoutCommandLetters(call(services.loadString, *group));
    }
    finishPopupBar(bar, id, title);
    return popup;
}

void InitCommandPopupBar(CXTPCommandBar* bar) {
    if (bar == nullptr)
        return;
    CXTPControls* controls = bar->GetControls();
    // A bar with an expand button only loses that button; the refill below is then not tried.
    if (CXTPControl* expand = controls->FindControl(CDVControlButton::kExpandId)) {
        controls->Remove(expand);
        return;
    }
    // A bar whose first control is 1352 is emptied and refilled with RefilledPopupCommands.
    if (controls->GetCount() > 0 && controls->GetAt(0)->GetID() == 1352) {
        controls->RemoveAll();
        addButtons(bar, RefilledPopupCommands());
    }
}

void FinishControlTexts(CXTPControl* control) {
    if (control == nullptr)
        return;
    const std::wstring description =
        CleanControlDescription(control->GetDescription().GetString(), static_cast<int>(control->GetType()));
    control->SetDescription(description.c_str());
    // A control without a tooltip of its own shows its caption; that stays so.
    const CString tooltip = control->GetTooltip();
    const std::wstring plain = GetStrWithoutCommandLetters(tooltip.GetString());
    // The tooltip is set only when stripping changes it, so an empty one stays empty.
    if (plain != tooltip.GetString())
        control->SetTooltip(plain.c_str());
}

namespace {

// Only the first %s is replaced, and a format without one is returned unchanged. For example,
// "Show %s" with "Standard" gives "Show Standard".
std::wstring formatWith(const std::wstring& format, const std::wstring& value) {
    std::wstring text = format;
    if (const auto at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace

void InitFrameControl(CXTPControl* control, const ControlInitServices& services) {
    if (control == nullptr)
        return;
    // With hints blocked, the control gets no texts and no caption fallback, and manual update
    // keeps them that way.
    if (services.hintsBlocked) {
        control->SetDescription(L"");
        control->SetTooltip(L"");
        control->SetFlags(control->GetFlags() | xtpFlagManualUpdate);
        return;
    }
    const int id = control->GetID();
    const auto load = [&](int stringId) { return call(services.loadString, stringId); };
    if (id == 1628 || id == 1636) {
        control->SetHeight(CXTPDpi::ScaleY(20));
        // Without bestIconSize the icon is 16 pixels square.
        const int icon = services.bestIconSize ? services.bestIconSize(20) : 16;
        control->SetIconSize(CSize(icon, icon));
        control->SetStyle(xtpButtonIconAndCaption);
    } else if (id == 1251) {
        control->SetFlags(control->GetFlags() | xtpFlagManualUpdate);
    } else if (id == 1254) {
        control->SetStyle(xtpButtonIconAndCaption);
        control->SetCaption(GetStrWithoutCommandLetters(control->GetCaption().GetString()).c_str());
        control->SetTooltip(GetStrWithoutCommandLetters(load(43107)).c_str());
    } else if (id == 1416) {
        const std::wstring text =
            services.translate ? services.translate("panels.ribbon.enableclipplane") : std::wstring();
        control->SetCaption(text.c_str());
        control->SetTooltip(text.c_str());
    } else if (id >= 700 && id <= 749) {
        // The list of definitions may be shorter than the range of its commands.
        if (const auto index = ToolBarDefinitionIndex(id, services.toolBarTitles.size()))
            control->SetPrompt(formatWith(load(11284), services.toolBarTitles[*index]).c_str());
    } else if (id >= 17000 && id <= 32000 && services.applicationCommandText) {
        if (const auto text = services.applicationCommandText(id)) {
            control->SetDescription(text->c_str());
            control->SetTooltip(text->c_str());
            // An empty text still replaces description and tooltip, but the prompt and caption are
            // set only from a non-empty one, and tool bars keep their caption.
            if (!text->empty()) {
                control->SetPrompt(text->c_str());
                if (!services.forToolBar)
                    control->SetCaption(text->c_str());
            }
        }
    }
    // A control made by the frame's factory (a popup, a combo box) has no text of its own yet.
    if (control->GetCaption().IsEmpty() && id > 0) {
        const std::wstring text = load(id);
        // Only the part after the first line feed becomes the caption, and the whole string is
        // used when it has none. For example, "A\nB" gives "B".
        const std::size_t feed = text.find(L'\n');
        control->SetCaption((feed == std::wstring::npos ? text : text.substr(feed + 1)).c_str());
    }
    // This is judged before FinishControlTexts strips the tooltip, which would otherwise change
    // the comparison.
    const bool commandTip = takesCommandTip(*control, services);
    FinishControlTexts(control);
    if (commandTip)
        control->ComposeTooltipWhenRead(services.commandTip);
}

int AnswerCreateControl(XTP_COMMANDBARS_CREATECONTROL* request, const ControlFactoryFrame& frame,
                        const CommandPopupServices& services) {
    // A return of 1 means pControl is set; 0 leaves the control to the tool kit.
    if (request == nullptr)
        return 0;
    CXTPCommandBar* bar = request->pCommandBar;
    const int id = static_cast<int>(request->nID);
    // For a tool bar that the auto menu controller holds, its own answer comes first.
    if (request->bToolBar && bar != nullptr)
        if (Dravik::UI::AutoMenuController* autoMenu = Dravik::UI::AutoMenuController::Instance())
            if (autoMenu->HasToolBar(bar) && autoMenu->OnCreateControl(request))
                return 1;
    const bool normalBar = bar == nullptr || bar->GetType() == xtpBarTypeNormal;
    // Normal bars, or a request without a bar, ask the factory for a button popup, and other bars
    // ask for a popup.
    const std::wstring_view tag =
        normalBar ? Dravik::UI::XML::TagNames::ButtonPopup : Dravik::UI::XML::TagNames::Popup;
    if (CXTPControl* control = CreateCustomControl(id, tag, bar, frame)) {
        // A value control starts from its default value, as its copies on the ribbon do.
        if (auto* exchange = dynamic_cast<IDataExchange*>(control))
            exchange->Initialize();
        request->pControl = control;
        return 1;
    }
    // Only tool bar requests fall through to a command popup.
    if (!request->bToolBar)
        return 0;
    if (CXTPControlPopup* popup = CreateCommandPopup(frame.bars, id, services)) {
        request->pControl = popup;
        return 1;
    }
    return 0;
}

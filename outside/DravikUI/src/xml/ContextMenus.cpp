// The global context menus: one file of named menus whose commands are named by the
// identifiers the shell registered ("CM_ELEM_PROPERTIES").
#include "DravikUI/GlobalContextMenuContainer.h"
#include "DravikUI/XML.h"

#include "NodeText.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/text.h"

#include <map>
#include <mutex>

namespace Dravik::UI {
namespace {

using namespace dvui::xml;
namespace TN = XML::TagNames;
namespace A = XML::AttributeNames;

// The loaded menus sit behind one mutex; Load replaces the whole map under it, so readers see the
// old set or the new one, never a mix.
struct Menus {
    std::mutex mutex;
    std::map<std::wstring, XML::ToolBar, std::less<>> byName;
};

Menus& contextMenusMenus() {
    // Allocated once and never deleted, so the object still exists for calls made during static
    // destruction.
    static Menus* m = new Menus;
    return *m;
}

// Reads one level of a menu. A separator makes the next kept item begin a group; a leading one is
// dropped, since the list is still empty, and several in a row count as one. Inapplicable children
// are skipped silently, and any other kind is logged and skipped.
void readItems(const XML::Node& parent, std::vector<XML::Control>& controls, int depth) {
    bool group = false;
    for (XML::Node child = parent.firstChild(); child; child = child.nextSibling()) {
        if (!XML::IsApplicable(child))
            continue;
        if (isNamed(child, TN::Separator)) {
            group = true;
            continue;
        }
        XML::Control control;
        control.caption = child.attribute(A::Caption).value_or(L"");
        if (isNamed(child, TN::Popup)) {
            // Load starts at depth 1, so a popup reached at kMaxNesting is dropped together with
            // everything inside it.
            if (depth >= kMaxNesting) {
                logSkipped(child, "popups nested too deeply");
                continue;
            }
            control.tag = std::wstring(TN::Popup);
            readItems(child, control.controls, depth + 1);
        } else if (isNamed(child, TN::Command)) {
            control.tag = std::wstring(TN::Button);
            // A name wins over an id: a name that is not registered drops the command even when a
            // usable id is also present.
            if (const auto name = child.attribute(A::Name)) {
                const auto id = GlobalContextMenuContainer::FindCommandId(*name);
                if (!id) {
                    logSkipped(child, "the command identifier is not registered");
                    continue;
                }
                control.id = *id;
            } else if (const auto id = child.attribute(A::Id); id && parseInt(*id) && *parseInt(*id) > 0) {
                control.id = *parseInt(*id);
            } else {
                logSkipped(child, "a command with neither a registered name nor an id");
                continue;
            }
        } else {
            logSkipped(child, "not a context-menu item");
            continue;
        }
        control.beginGroup = group && !controls.empty();
        group = false;
        controls.push_back(std::move(control));
    }
}

} // namespace

bool GlobalContextMenuContainer::Load(const std::wstring& file) {
    return Load(pal::path::toNative(file));
}

// Reads the whole file into a new map and replaces the shared one only on success, so a failed
// read keeps the menus loaded before. Menus that are inapplicable, unnamed or of a kind other than
// a context menu are skipped, and for a repeated name the first one wins.
bool GlobalContextMenuContainer::Load(const std::filesystem::path& file) {
    XML::Document document;
    const pal::xml::LoadResult parsed = document.loadFile(file);
    if (!parsed) {
        DVLog_Write(DVLogOptionalFailure, "UI XML: the context menus \"%s\" cannot be read: %s",
                    file.string().c_str(), parsed.message.c_str());
        return false;
    }
    const XML::Node root = document.root();
    if (!isNamed(root, TN::ContextMenus)) {
        DVLog_Write(DVLogOptionalFailure, "UI XML: \"%s\" holds no context menus", file.string().c_str());
        return false;
    }
    // This is only a warning: reading goes on, and names not yet registered drop their commands.
    if (!IsRegistrationComplete())
        DVLog_Write(DVLogWarning, "UI XML: context menus read before the commands were registered");
    std::map<std::wstring, XML::ToolBar, std::less<>> loaded;
    for (XML::Node child = root.firstChild(); child; child = child.nextSibling()) {
        if (!XML::IsApplicable(child))
            continue;
        const auto name = child.attribute(A::Name);
        if (!isNamed(child, TN::ContextMenu) || !name || name->empty()) {
            logSkipped(child, "not a named context menu");
            continue;
        }
        if (loaded.count(*name)) {
            logSkipped(child, "a second context menu with the same name");
            continue;
        }
        XML::ToolBar menu;
        menu.caption = *name;
        readItems(child, menu.controls, 1);
        loaded.emplace(*name, std::move(menu));
    }
    std::lock_guard lock(contextMenusMenus().mutex);
    contextMenusMenus().byName = std::move(loaded);
    return true;
}

std::optional<XML::ToolBar> GlobalContextMenuContainer::GetContextMenu(std::wstring_view name) {
    std::lock_guard lock(contextMenusMenus().mutex);
    const auto found = contextMenusMenus().byName.find(name);
    if (found == contextMenusMenus().byName.end())
        return std::nullopt;
    // A copy is returned, so the caller uses it outside the lock.
    return found->second;
}

std::vector<std::wstring> GlobalContextMenuContainer::GetContextMenuNames() {
    std::lock_guard lock(contextMenusMenus().mutex);
    std::vector<std::wstring> names;
    for (const auto& [name, menu] : contextMenusMenus().byName)
        names.push_back(name);
    return names;
}

} // namespace Dravik::UI

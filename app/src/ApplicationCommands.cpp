// The application-command table: what add-ons put on bars and ribbons, kept in
// "application.xml" between sessions, and how a command of the table is run.
#include "app/Dvw32App.h"
#include "frame/StateFrames.h"

#include "BadFiles.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelServices.h"
#include "frame/TabToolBar.h"
#include "xtp/CommandBars.h"
#include "xtp/Controls.h"
#include "xtp/ImageManager.h"
#include "xtp/MenuBar.h"
#include "xtp/PropExchange.h"
#include "xtp/ToolBar.h"

namespace {

// Only control ids from 17000 to 32000 inclusive are looked up in a remap; a control with any
// other id keeps it untouched.
constexpr int kFirstId = 17000;
constexpr int kLastId = 32000;
// Section name of each saved command entry; loading and saving must use the same one or the saved
// entries are not found again.
constexpr wchar_t kEntrySection[] = L"ApplicationCommand";

// Binds the command's id in the global container; RegisterApplicationCommand does this again each
// time it hands back an existing entry, replaced or not.
void registerWithKernel(const IApplicationCommand& command) {
    GlobalContainer::Instance().RegisterCmd(command.GetID(), L"", command.GetID(), DVCommandFlags());
}

// Type 0 builds a command from an add-on name, type 1 needs an AppId that parses as a unique
// identifier. Any other type, including the -1 default of a missing "Type", or an unparsable key
// gives null, and the loader then counts the entry's saved id as dropped.
std::unique_ptr<IApplicationCommand> commandOfEntry(int type, const CString& appId, int internalId,
                                                    bool internal) {
    if (type == 0)
        return std::make_unique<CDVAppCommand>(appId.GetString(), internalId, internal);
    if (type == 1) {
        if (const auto key = Dravik::UniqueIdentifier::TryParse(appId.GetString()))
            return std::make_unique<ApplicationCommand>(internalId, *key, internal);
    }
    return nullptr;
}

void remapBar(CXTPCommandBar* bar, const dvapp::ApplicationCommandRemap& remap) {
    if (bar != nullptr)
        dvapp::RemapApplicationCommandIds(bar->GetControls(), remap);
}

} // namespace

namespace dvapp {

// Example with ids {17005→17002} and dropped {17007}: a button 17005 becomes 17002, a button 17007
// is removed, a button 17009 in neither set stays as it is. Popups are searched in turn, so nested
// menus get the same treatment.
void RemapApplicationCommandIds(CXTPControls* controls, const ApplicationCommandRemap& remap) {
    if (controls == nullptr)
        return;
    // Walking from the end lets Remove(i) happen without shifting the controls not yet visited.
    for (int i = controls->GetCount() - 1; i >= 0; --i) {
        CXTPControl* control = controls->GetAt(i);
        if (control == nullptr)
            continue;
        const int id = control->GetID();
        if (id >= kFirstId && id <= kLastId) {
            if (const auto it = remap.ids.find(id); it != remap.ids.end()) {
                // SetID is skipped when the command kept its saved id.
                if (it->second != id)
                    control->SetID(it->second);
            } else if (remap.dropped.count(id) != 0) {
                // Its command was not read back; binding the button to whichever command now
                // has the id would run the wrong one.
                DVLog_Write(DVLogWarning, "Removed control %d: its application command was not loaded", id);
                controls->Remove(i);
                // A removed control is not searched further, so its popup, if any, is not
                // remapped.
                continue;
            }
        }
        // A popup's own id is handled first, then every control under it.
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(control))
            remapBar(popup->GetCommandBar(), remap);
    }
}

} // namespace dvapp

// Null gives null. When an entry with an equal id exists, with replace the new command takes over
// that entry and its id; without replace the new command is discarded and the existing one
// returned. In both cases the kernel binding is renewed.
IApplicationCommand* CDvw32App::RegisterApplicationCommand(std::unique_ptr<IApplicationCommand> command,
                                                           bool replace) {
    if (!command)
        return nullptr;
    for (auto& entry : m_applicationCommands) {
        if (!entry->IsEqualID(*command))
            continue;
        if (replace) {
            // Keeping the old id means buttons and handlers already bound to it still reach the
            // replacing command.
            command->SetID(entry->GetID());
            entry = std::move(command);
        }
        registerWithKernel(*entry);
        return entry.get();
    }
    return AddApplicationCommand(std::move(command));
}

// Builds the map from each entry's saved "CommandID" to the id its command has now, e.g. saved
// 17005 registered now as 17002 gives ids[17005] = 17002. Because registration does not replace,
// two equal entries both map to the first one's id.
dvapp::ApplicationCommandRemap CDvw32App::LoadApplicationCommands(CXTPPropExchange* exchange) {
    dvapp::ApplicationCommandRemap remap;
    if (exchange == nullptr)
        return remap;
    CXTPPropExchangeEnumeratorPtr entries(exchange->GetEnumerator(kEntrySection));
    POSITION position = entries->GetPosition();
    while (position != nullptr) {
        CXTPPropExchangeSection entry(entries->GetNext(position));
        int type = -1, internalId = 0, savedId = 0;
        CString appId;
        bool internal = false;
        PX_Int(&*entry, L"Type", type, -1);
        PX_String(&*entry, L"AppId", appId, L"");
        PX_Int(&*entry, L"InternalID", internalId, 0);
        PX_Int(&*entry, L"CommandID", savedId, 0);
        PX_Bool(&*entry, L"IsInternal", internal, false);

        IApplicationCommand* command = nullptr;
        if (auto made = commandOfEntry(type, appId, internalId, internal))
            command = RegisterApplicationCommand(std::move(made), false);
        // An entry that makes no command marks its saved id as dropped, so bars remove buttons
        // carrying it instead of binding them to another command.
        if (command == nullptr) {
            if (savedId != 0)
                remap.dropped.insert(savedId);
            continue;
        }
        if (savedId != 0)
            remap.ids[savedId] = command->GetID();
        // An icon is restored only from an XML entry whose "Icon" section has a child node, and it
        // is stored under the command's current id, not the saved one.
        auto* icon = dynamic_cast<CXTPPropExchangeXMLNode*>(&*entry);
        if (icon != nullptr && icon->IsSectionExists(L"Icon")) {
            CXTPPropExchangeSection iconSection(entry->GetSection(L"Icon"));
            auto* node = dynamic_cast<CXTPPropExchangeXMLNode*>(&*iconSection);
            if (node != nullptr && node->GetNode().firstChild())
                XTPImageManager()->DoPropExchange(static_cast<UINT>(command->GetID()), iconSection);
        }
    }
    // A saved id that one entry dropped and another (a duplicate) kept stays bound.
    for (const auto& kept : remap.ids)
        remap.dropped.erase(kept.first);
    return remap;
}

// The same PX_ calls as in loading write here, since the exchange is made for storing. The
// enumerator is asked for one section per command; the loop stops early if it yields fewer.
// "AppId" holds the key for managed commands, the add-on name for classic ones, and stays empty
// otherwise.
void CDvw32App::SaveApplicationCommands(CXTPPropExchange* exchange) const {
    if (exchange == nullptr)
        return;
    CXTPPropExchangeEnumeratorPtr entries(exchange->GetEnumerator(kEntrySection));
    POSITION position = entries->GetPosition(static_cast<DWORD>(m_applicationCommands.size()));
    for (const auto& command : m_applicationCommands) {
        if (position == nullptr)
            break;
        CXTPPropExchangeSection entry(entries->GetNext(position));
        int type = command->GetType();
        CString appId;
        if (const auto* managed = dynamic_cast<const ApplicationCommand*>(command.get()))
            appId = UniqueIdentifierToString(managed->GetKeyID()).c_str();
        else if (const auto* classic = dynamic_cast<const CDVAppCommand*>(command.get()))
            appId = classic->GetAddOnName().c_str();
        int internalId = command->GetInternalID();
        int id = command->GetID();
        bool internal = command->IsInternal();
        PX_Int(&*entry, L"Type", type, -1);
        PX_String(&*entry, L"AppId", appId, L"");
        PX_Int(&*entry, L"InternalID", internalId, 0);
        // The current id is saved, so the next load can map buttons saved with it to whatever id
        // the command gets then.
        PX_Int(&*entry, L"CommandID", id, 0);
        PX_Bool(&*entry, L"IsInternal", internal, false);
        // Only commands with an image get an "Icon" section.
        if (XTPImageManager()->Lookup(static_cast<UINT>(id)) != nullptr) {
            CXTPPropExchangeSection icon(entry->GetSection(L"Icon"));
            XTPImageManager()->DoPropExchange(static_cast<UINT>(id), icon);
        }
    }
}

std::wstring CDvw32App::GetApplicationCommandsFilePath() {
    return DVAppendProgramPath(L"application.xml", 1, false);
}

// No file, or no path, is success with nothing loaded. An oversized or unreadable file, or one
// whose root is not "Settings", is set aside and marked, and false is returned.
bool CDvw32App::LoadApplicationCommandsFile() {
    const std::wstring path = GetApplicationCommandsFilePath();
    if (path.empty() || !dvapp::FileExists(path))
        return true;
    CXTPPropExchangeXMLNode exchange(TRUE, nullptr, L"Settings");
    if (dvapp::SetAsideOversizedFile(path, L"application commands")) {
        m_applicationFileSetAside = true;
        return false;
    }
    if (!exchange.LoadFromFile(path.c_str()) || exchange.GetNode().name() != L"Settings") {
        dvapp::SetAsideBadFile(path, L"application commands");
        // Whatever the session saves must not stand in for the person's own file.
        m_applicationFileSetAside = true;
        return false;
    }
    // The remap is kept so frames whose bars are built later can still be remapped through
    // RemapApplicationCommandIds(bars).
    m_applicationCommandRemap = LoadApplicationCommands(&exchange);
    if (m_stateFrames != nullptr) {
        for (dvapp::StateFrame* frame : m_stateFrames->GetMainFrames())
            RemapApplicationCommandIds(frame != nullptr ? frame->GetCommandBars() : nullptr);
    }
    return true;
}

// The menu bar is skipped in the loop because it was already remapped; a second pass could chain
// ids, e.g. with {17005→17002, 17002→17000} a button saved as 17005 would end at 17000.
void CDvw32App::RemapApplicationCommandIds(CXTPCommandBars* bars) const {
    if (bars == nullptr)
        return;
    CXTPMenuBar* menu = bars->GetMenuBar();
    remapBar(menu, m_applicationCommandRemap);
    for (int i = 0; i < bars->GetCount(); ++i) {
        CXTPToolBar* bar = bars->GetAt(i);
        if (bar != nullptr && bar != menu)
            remapBar(bar, m_applicationCommandRemap);
    }
}

// A write that SaveToFileUnlessSame reports as successful is success; otherwise the failure is
// logged and false is returned, which SaveState passes on.
bool CDvw32App::SaveApplicationCommandsFile() const {
    // After a failed load the person's file lies aside; an empty table is not saved in its place.
    if (m_applicationFileSetAside && m_applicationCommands.empty())
        return true;
    const std::wstring path = DVAppendProgramPath(L"application.xml", 1, true);
    CXTPPropExchangeXMLNode exchange(FALSE, nullptr, L"Settings");
    SaveApplicationCommands(&exchange);
    if (exchange.SaveToFileUnlessSame(path.c_str()))
        return true;
    DVLog_Write(DVLogFailure, "Could not write the application commands");
    return false;
}

// A second handler for the same id replaces the first.
void CDvw32App::SetApplicationCommandHandler(UINT id, dvapp::ApplicationCommandHandler handler) {
    m_applicationCommandHandlers[id] = std::move(handler);
}

// An unknown id or an active document that is not editable does nothing. A handler with a run
// function takes over; when it cannot run without a document and none is active, nothing runs, not
// even the add-on runner.
void CDvw32App::OnApplicationCommand(UINT id) {
    IApplicationCommand* command = GetApplicationCommand(id);
    if (command == nullptr)
        return;
    CDvw32Doc* document = DVGetActiveDoc();
    if (document != nullptr && !document->IsEditable())
        return;
    if (const auto it = m_applicationCommandHandlers.find(id);
        it != m_applicationCommandHandlers.end() && it->second.run) {
        if (document == nullptr && !it->second.runsWithoutDocument)
            return;
        it->second.run(document, id);
        return;
    }
    if (m_addOnCommandRunner == nullptr)
        return;
    m_addOnCommandRunner->Run(*command, document);
    // Run comes first; the object command follows only for an active document, a command that
    // wants object commands and a stored selection.
    if (document != nullptr && m_addOnCommandRunner->WantsObjectCommands(*command) &&
        m_addOnCommandRunner->HasStoredSelection(document))
        m_addOnCommandRunner->SendObjectCommand(document, id);
}

/*
 * Looks up kernel commands in a static catalogue table and builds their display texts from
 * translation keys of the form commands.<name>.<field>. DVFindCatalogueCommand uses a binary
 * search, so the table must be sorted by id. Captions, tips and icon paths are built on each call
 * from the catalogue entry, and commands that do not run in this kernel get an extra translated
 * line in their tip.
 */
#include "DravikKernel/CommandCatalogue.h"

#include "CatalogueTable.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "pal/text.h"

#include <algorithm>

namespace {

std::wstring translated(const DVCatalogueCommand& command, const wchar_t* field) {
    // For a command named copy and the field tip, the key is "commands.copy.tip".
    return Dravik::I18n::Translate(std::wstring(L"commands.") + command.name + L"." + field);
}

std::wstring text(unsigned id, const wchar_t* field) {
    const DVCatalogueCommand* command = DVFindCatalogueCommand(id);
    return command != nullptr ? translated(*command, field) : std::wstring();
}

// described is taken by value, so the note is appended to a copy and not to the caller's text.
std::wstring tipOf(const DVCatalogueCommand& command, std::wstring described) {
    if (!command.runs)
        described += L"\n" + Dravik::I18n::Translate("commands.not_in_this_kernel");
    return described;
}

} // namespace

std::span<const DVCatalogueCommand> DVCommandCatalogue() {
    return {dvkernel::kCatalogue, dvkernel::kCatalogueSize};
}

const DVCatalogueCommand* DVFindCatalogueCommand(unsigned id) {
    const auto all = DVCommandCatalogue();
    const auto it = std::lower_bound(all.begin(), all.end(), id,
                                     [](const DVCatalogueCommand& c, unsigned key) { return c.id < key; });
    // lower_bound returns the first entry whose id is not less than the requested id, so the
    // equality check is what rejects an id that falls between entries.
    return it != all.end() && it->id == id ? &*it : nullptr;
}

std::wstring DVRegisteredCommandName(unsigned id, std::wstring_view name) {
    const DVCatalogueCommand* command = DVFindCatalogueCommand(id);
    // Without a typed key the plain name is returned. With one, the key "Edit" and the name "Copy"
    // give "Edit:Copy".
    if (command == nullptr || command->typedKey == nullptr || *command->typedKey == 0)
        return std::wstring(name);
    return std::wstring(command->typedKey) + L":" + std::wstring(name);
}

std::wstring DVCatalogueCaption(unsigned id) {
    return text(id, L"caption");
}

std::wstring DVCatalogueTip(unsigned id) {
    const DVCatalogueCommand* command = DVFindCatalogueCommand(id);
    return command != nullptr ? tipOf(*command, translated(*command, L"tip")) : std::wstring();
}

DVCatalogueTexts DVCatalogueTextsOf(const DVCatalogueCommand& command) {
    DVCatalogueTexts texts;
    texts.caption = translated(command, L"caption");
    texts.description = translated(command, L"tip");
    // The tip is built from the translated description, so the two match unless the command does
    // not run.
    texts.tip = tipOf(command, texts.description);
    return texts;
}

std::wstring DVCommandIconPath(unsigned id, bool dark) {
    const DVCatalogueCommand* command = DVFindCatalogueCommand(id);
    if (command == nullptr || command->icon == nullptr || *command->icon == 0)
        return {};
    // The dark flag selects the dark or the light icon folder. An icon named save becomes
    // Images\Commands\dark\save.svg before DVAppendProgramPath is applied.
    const std::wstring name =
        std::wstring(dark ? L"Images\\Commands\\dark\\" : L"Images\\Commands\\light\\") +
        pal::text::fromUtf8(command->icon) + L".svg";
    return DVAppendProgramPath(name.c_str(), 0, false);
}

bool IsCommandVisible(unsigned id) {
    // Ids outside the command space name nothing a person could be shown.
    return id >= 1 && id <= 0xFFFF;
}

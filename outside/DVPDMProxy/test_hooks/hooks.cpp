/*
 * Test entry points that write the shared PDM state directly. Four switches cover connecting,
 * being able to connect, the connection name and installed programs. The script holds files,
 * provider nomenclature, failing stores, the material selection and the integration profile that
 * the library's calls read. Every script write takes the script's mutex, and clearScript returns
 * the script to its defaults between tests.
 */
#include "DVPDMProxy/test/hooks.h"

#include "state.h"

namespace dvpdm::test {

void setWorkMixEnabled(bool enabled) {
    dvpdm::detail::workMixEnabled().store(enabled);
}

// True lets Connect succeed without a vault and keeps OnIdle from ending the connection.
void setCanConnect(bool can) {
    dvpdm::detail::workMixCanConnect().store(can);
}

void setConnectionName(std::wstring name) {
    dvpdm::detail::connectionName() = std::move(name);
}

void setProgramsInstalled(bool installed) {
    dvpdm::detail::pdmProgramsInstalled().store(installed);
}

} // namespace dvpdm::test

namespace dvpdm::test {

// Entries are keyed by the folded path, so a file differing only in case replaces the earlier one;
// the path as given is kept inside the entry.
void addFile(const FileScript& file) {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    // Aggregate initialization follows ScriptedFile's field order, so a field added there must be
    // added here in the same position.
    scripted.files[dvpdm::detail::fold(file.path)] = {
        file.path,        file.state,    file.readOnly,   file.nomenclatureId, file.nomenclatureData,
        file.failRefresh, file.failLoad, file.failUpdate, file.failState,      file.failRevert};
}

void setProviderNomenclature(const std::wstring& path, std::wstring id, std::wstring data) {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    scripted.provider[dvpdm::detail::fold(path)] = {std::move(id), std::move(data)};
}

void failStoreOf(const std::wstring& version) {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    // A set: naming the same version twice has no further effect.
    scripted.failingStores.insert(version);
}

void failNomenclatureRead(bool fail) {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    scripted.failNomenclatureRead = fail;
}

void setMaterialSelection(std::optional<std::array<std::wstring, 5>> selection) {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    scripted.material = std::move(selection);
}

std::vector<std::wstring> calls() {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    // A copy is returned, so the caller reads it after the lock is released.
    return scripted.calls;
}

void clearScript() {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    scripted.files.clear();
    scripted.provider.clear();
    scripted.failingStores.clear();
    scripted.failNomenclatureRead = false;
    scripted.material.reset();
    // Back to code 1, which GetIntegrationProfile treats as no answer.
    scripted.integrationProfile = {};
    scripted.calls.clear();
}

} // namespace dvpdm::test

namespace dvpdm::test {

void setIntegrationProfile(long code, std::wstring profile, std::wstring remembered) {
    auto& scripted = dvpdm::detail::script();
    std::lock_guard lock(scripted.mutex);
    // Code 0 makes GetIntegrationProfile hand out this profile and remembered value.
    scripted.integrationProfile = {code, std::move(profile), std::move(remembered)};
}

} // namespace dvpdm::test

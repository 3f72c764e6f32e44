/*
 * Answers the PDM file, folder and work-mix calls from one shared script held behind a mutex.
 * Calls that act on something append a line to the script's call list, in call order, before
 * checking for failure, so even failing calls are logged. Lookups find scripted files and provider
 * entries by lower-cased path and copy them out under the lock. A scripted file's fail flags make
 * the matching call throw DVPDMException. Calls that need a connection answer null, false or throw
 * while IsEnabled() is false.
 */
#include "DVPDMProxy/Files.h"
#include "DVPDMProxy/WorkMix.h"

#include "state.h"

#include <cwctype>

namespace dvpdm::detail {

Script& script() {
    // A function-local static is built once, on first use, even with concurrent first calls, and
    // every caller shares it.
    static Script scripted;
    return scripted;
}

std::wstring fold(const std::wstring& path) {
    // Lowers each character with towlower. Lookups therefore match only when the script's keys are
    // stored lower-cased too: "C:\Vault\A.TXT" and "c:\vault\a.txt" then meet.
    std::wstring folded = path;
    for (wchar_t& c : folded)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return folded;
}

void record(std::wstring call) {
    // Taken by value and moved in under the lock, so concurrent calls keep whole lines in the
    // order they got the lock.
    std::lock_guard lock(script().mutex);
    script().calls.push_back(std::move(call));
}

namespace {

// The scripted file of a path; none when the system does not know it.
bool scripted(const std::wstring& path, ScriptedFile* file) {
    // The entry is copied out while the lock is held. When the path is unknown, *file is left as
    // it was, which for the default-constructed locals below means default values.
    std::lock_guard lock(script().mutex);
    const auto found = script().files.find(fold(path));
    if (found == script().files.end())
        return false;
    *file = found->second;
    return true;
}

const wchar_t* flag(bool on) {
    return on ? L"1" : L"0";
}

} // namespace
} // namespace dvpdm::detail

using namespace dvpdm::detail;

void DVPDMOpenningContext::LoadRemainingData() {
    // Logged first, so a scripted load failure still shows in the call list. With no nomenclature
    // object the loaded data is empty.
    record(L"load " + path_);
    ScriptedFile file;
    if (scripted(path_, &file) && file.failLoad)
        throw DVPDMException("the nomenclature data of a file could not be fetched");
    data_ = nomenclature_ != nullptr ? nomenclature_->GetData() : std::wstring();
}

void DVPDMFileObject::Refresh(bool flagA, bool flagB) {
    // Logged as "refresh <path> <0|1> <0|1>", one digit per flag.
    record(L"refresh " + path_ + L" " + flag(flagA) + L" " + flag(flagB));
    ScriptedFile file;
    if (scripted(path_, &file) && file.failRefresh)
        throw DVPDMException("the file's object could not be refreshed");
}

DVPDMOpenningContext DVPDMFileObject::GetOpenningContext() const {
    ScriptedFile file;
    // For an unknown path, readOnly comes from the default-constructed ScriptedFile. A known file
    // without a nomenclature id also gets no nomenclature object.
    if (!scripted(path_, &file) || file.nomenclatureId.empty())
        return DVPDMOpenningContext(path_, file.readOnly, nullptr);
    return DVPDMOpenningContext(
        path_, file.readOnly,
        std::make_shared<DVPDMNomenclatureObject>(file.nomenclatureId, file.nomenclatureData));
}

int DVPDMFileObject::GetState() const {
    ScriptedFile file;
    const bool known = scripted(path_, &file);
    if (known && file.failState)
        throw DVPDMException("the file's state could not be read");
    // An unknown path has state 0. A failing state is only thrown for a scripted file.
    return known ? file.state : 0;
}

void DVPDMFileObject::Revert() {
    record(L"revert " + path_);
    ScriptedFile file;
    if (scripted(path_, &file) && file.failRevert)
        throw DVPDMException("the file could not be reverted");
}

void DVPDMFileObject::Update(bool on) {
    record(L"update " + path_ + L" " + flag(on));
    ScriptedFile file;
    if (scripted(path_, &file) && file.failUpdate)
        throw DVPDMException("the file's object could not be updated");
}

void DVPDMFileObject::Edit(int a, int b, int c, int d) {
    // Only logged: no scripted failure applies to Edit.
    record(L"edit " + path_ + L" " + std::to_wstring(a) + L" " + std::to_wstring(b) + L" " +
           std::to_wstring(c) + L" " + std::to_wstring(d));
}

void DVPDMWorkMix::ResetCacheFor(const std::wstring& path) {
    record(L"reset " + path);
}

void DVPDMWorkMix::ResetCacheFor(const std::vector<std::wstring>& paths) {
    // One "reset" line per path, in the order given.
    for (const std::wstring& path : paths)
        ResetCacheFor(path);
}

std::shared_ptr<DVPDMFileObject> DVPDMWorkMix::FindFile(const std::wstring& path) const {
    ScriptedFile file;
    if (!IsEnabled() || !scripted(path, &file))
        return nullptr;
    // Built from the scripted file's own path, not the path asked for, so the spelling stored in
    // the script is what callers get back.
    return std::make_shared<DVPDMFileObject>(file.path);
}

void DVPDMFolderObject::Refresh(bool flagA, bool flagB) {
    record(L"refresh folder " + path_ + L" " + flag(flagA) + L" " + flag(flagB));
    ScriptedFile folder;
    if (scripted(path_, &folder) && folder.failRefresh)
        throw DVPDMException("the repository folder could not be refreshed");
}

void DVPDMFolderObject::Update(bool on) {
    record(L"update folder " + path_ + L" " + flag(on));
    ScriptedFile folder;
    if (scripted(path_, &folder) && folder.failUpdate)
        throw DVPDMException("the repository folder could not be updated");
}

std::shared_ptr<DVPDMFolderObject> DVPDMWorkMix::FindFolder(const std::wstring& path) const {
    ScriptedFile folder;
    if (!IsEnabled() || !scripted(path, &folder))
        return nullptr;
    return std::make_shared<DVPDMFolderObject>(folder.path);
}

std::vector<std::shared_ptr<DVPDMFileObject>>
DVPDMWorkMix::FindFiles(const std::vector<std::wstring>& paths) const {
    std::vector<std::shared_ptr<DVPDMFileObject>> found;
    // The result has one slot per input path, in the same order, and null where a path is unknown
    // or the work mix is off.
    found.reserve(paths.size());
    for (const std::wstring& path : paths)
        found.push_back(FindFile(path));
    return found;
}

void DVPDMWorkMix::ProcessDocument(const std::wstring& path, const DVPDMFileObject& file) {
    // Logged even when it then throws for a missing connection.
    record(L"process " + path);
    if (!IsEnabled())
        throw DVPDMException("the PDM system is not connected");
    (void)file;
}

std::shared_ptr<DVPDMNomenclatureObject> DVPDMWorkMix::GetNomenclatureObject(const std::wstring& path) const {
    if (!IsEnabled())
        return nullptr;
    std::lock_guard lock(script().mutex);
    // provider maps a lower-cased path to its nomenclature id (first) and data (second).
    const auto found = script().provider.find(fold(path));
    if (found == script().provider.end())
        return nullptr;
    return std::make_shared<DVPDMNomenclatureObject>(found->second.first, found->second.second);
}

void DVPDMWorkMix::StoreAssemblyVersion(const std::wstring& path, const std::wstring& version,
                                        bool showDialog, const DVPDMNomenclatureObject* nomenclature) {
    record(L"store " + path + L" " + version + L" " + flag(showDialog) + L" " +
           (nomenclature != nullptr ? nomenclature->GetId() : std::wstring(L"-")));
    // The lock is scoped so it is released before the exception leaves.
    bool fails = !IsEnabled();
    {
        std::lock_guard lock(script().mutex);
        fails = fails || script().failingStores.count(version) != 0;
    }
    if (fails)
        throw DVPDMException("the PDM system refused the version");
}

bool DVPDMWorkMix::SelectMaterial(const DVPDMFileObject& file, const DVPDMNomenclatureObject* nomenclature,
                                  void* owner, MaterialSelection& selection) {
    // The log shows "-" for no nomenclature and whether an owner window was given. No scripted
    // material answers false without touching selection.
    record(L"material " + file.GetPath() + L" " +
           (nomenclature != nullptr ? nomenclature->GetId() : std::wstring(L"-")) + L" " +
           flag(owner != nullptr));
    if (!IsEnabled())
        return false;
    std::lock_guard lock(script().mutex);
    if (!script().material)
        return false;
    selection = *script().material;
    return true;
}

std::wstring DVPDMWorkMix::ReadNomenclatureData(const DVPDMNomenclatureObject& nomenclature) const {
    record(L"read " + nomenclature.GetId());
    // The lock is held for the whole search. Scripted files are tried before provider entries, and
    // the first id match in iteration order wins. With neither, the object's own data is returned.
    std::lock_guard lock(script().mutex);
    if (!IsEnabled() || script().failNomenclatureRead)
        throw DVPDMException("the nomenclature could not be read");
    for (const auto& [path, file] : script().files)
        if (file.nomenclatureId == nomenclature.GetId())
            return file.nomenclatureData;
    for (const auto& [path, entry] : script().provider)
        if (entry.first == nomenclature.GetId())
            return entry.second;
    return nomenclature.GetData();
}

/*
 * Keeps fragment variables unique by name and holds one process-wide fragment path state, which
 * Reset empties.
 */
#include "DravikKernel/FragmentPath.h"

void CFragmentVariables::AddVariable(CFragmentVariable variable) {
    // A variable with a name already held replaces it in place, keeping its position.
    for (CFragmentVariable& held : values_)
        if (held.GetName() == variable.GetName()) {
            held = std::move(variable);
            return;
        }
    values_.push_back(std::move(variable));
}

CFragmentPath& CFragmentPath::InitInstance() {
    static CFragmentPath* instance = new CFragmentPath;
    return *instance;
}

void CFragmentPath::Reset() {
    path.clear();
    libraryPath.clear();
    dropPoint = {};
    held = nullptr;
    counter = 0;
    variables.RemoveAll();
}

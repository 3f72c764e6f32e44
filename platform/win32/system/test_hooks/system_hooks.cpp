/*
 * Test-only helpers into the system layer. One passes a key's read-only marking through to the
 * registry's own control code. One sets or clears the environment variable that names the version
 * manifest. One counts registry values through a separate read-only SQLite connection, so changes
 * still inside an open transaction are not counted.
 */
#include "pal/test/system_hooks.h"

#include "pal/detail/registry_control.h"
#include "pal/registry.h"

#include <sqlite3.h>

#include <cstdlib>

namespace pal::test {

LSTATUS setRegistryKeyReadOnly(HKEY key, LPCWSTR subKey, bool readOnly) {
    return detail::setRegistryKeyReadOnly(key, subKey, readOnly);
}

// The loader reads the manifest's name from the environment, which children inherit.
void useVersionManifest(const std::filesystem::path& manifest) {
    // An empty path removes the variable rather than setting it to an empty value.
    if (manifest.empty())
        ::unsetenv("DV_VERSION_MANIFEST");
    else
        ::setenv("DV_VERSION_MANIFEST", manifest.c_str(), 1);
}

int registryValuesSeenOutside() {
    sqlite3* db = nullptr;
    // The count stays -1 when the open, the prepare or the step fails.
    int count = -1;
    if (sqlite3_open_v2(reg::databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM vals", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    // Called even when the open fails, because sqlite3_open_v2 may still allocate a handle that
    // must be released.
    sqlite3_close(db);
    return count;
}

} // namespace pal::test

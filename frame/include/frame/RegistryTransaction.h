// One logical change of the registry made of many calls (the settings saved at exit, the list of
// documents to reopen): it reaches the disk whole with one sync when committed, and not at all
// when dropped without a commit.
#pragma once

#include "win/base.h"
#include "win/system.h"
#include "win/system/transaction.h"

class CRegistryTransaction {
public:
    CRegistryTransaction() : m_handle(CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr)) {}
    ~CRegistryTransaction() {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle); // rolls back what was not committed
    }
    CRegistryTransaction(const CRegistryTransaction&) = delete;
    CRegistryTransaction& operator=(const CRegistryTransaction&) = delete;

    HANDLE Get() const { return m_handle; }
    bool Commit() { return m_handle != INVALID_HANDLE_VALUE && CommitTransaction(m_handle); }

private:
    HANDLE m_handle;
};

// Transactions of the registry (ktmw32 and the transacted registry calls), kept out of
// win/system/registry.h, which nearly every unit includes.
#pragma once

#include "pal/visibility.h"
#include "win/base.h"
#include "win/system/registry.h"

DV_EXPORTS_BEGIN

// ktmw32 and the transacted registry calls: one logical change of many registry calls, reaching
// the disk whole with one sync at CommitTransaction, or not at all (RollbackTransaction, or the
// last handle closed without a commit). The store has one connection per process, so while a
// transaction is open every registry change of this process joins it, through a transacted key
// or not, and the process reads its own uncommitted changes; other processes see none of them
// until the commit and wait for the commit to write. A transaction made while another is open
// nests in it: its rollback undoes only what was written since it was made. Isolation, timeout
// and the unit-of-work id are ignored.
constexpr DWORD ERROR_TRANSACTION_NOT_ACTIVE = 6701;
HANDLE CreateTransaction(LPSECURITY_ATTRIBUTES security, void* unitOfWork, DWORD createOptions,
                         DWORD isolationLevel, DWORD isolationFlags, DWORD timeout, LPWSTR description);
// FALSE with ERROR_TRANSACTION_NOT_ACTIVE once the transaction has ended; FALSE with
// ERROR_BADDB when its changes could not be written (then none were).
BOOL CommitTransaction(HANDLE transaction);
BOOL RollbackTransaction(HANDLE transaction);
// As RegCreateKeyExW and RegOpenKeyExW, within an open transaction (ERROR_INVALID_HANDLE for a
// handle that is no transaction, ERROR_TRANSACTION_NOT_ACTIVE for one that has ended).
LSTATUS RegCreateKeyTransactedW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                REGSAM access, const LPSECURITY_ATTRIBUTES security, PHKEY result,
                                LPDWORD disposition, HANDLE transaction, PVOID extended);
LSTATUS RegOpenKeyTransactedW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result,
                              HANDLE transaction, PVOID extended);

DV_EXPORTS_END

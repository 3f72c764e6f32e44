// Putting a file the program writes into the PDM system: the system's add-document dialog, which
// names the file and the vault folder it goes to, and the document the connection registers for
// it there. How the vault answers is written in ../../FORMAT.md.
#pragma once

#include "DVPDMProxy/Files.h"
#include "pal/visibility.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

// What the add-document dialog opens with: the file name it proposes and the extensions a file
// may have (without their dot; a name typed without one gets the first).
struct DVPDMAddDialogParameters {
    DVPDMAddDialogParameters(std::wstring proposed, std::vector<std::wstring> allowed)
        : fileName(std::move(proposed)), extensions(std::move(allowed)) {}
    std::wstring fileName;
    std::vector<std::wstring> extensions;
};

// What the person chose in it: the file's name and the vault folder that takes it.
struct DVPDMAddDialogResult {
    std::wstring fileName;
    std::shared_ptr<DVPDMFolderObject> folder;
};

namespace dvpdm {

// The connection's add-document dialog over `owner`, starting in the vault. True with the choice
// filled in; false when the person cancels or the work mix is not connected. Throws
// DVPDMExceptionProxy for a place outside the vault, an extension the parameters do not allow,
// or a vault told to fail it.
bool RunAddDocumentDialog(HWND owner, const DVPDMAddDialogParameters& parameters,
                          DVPDMAddDialogResult& result);
// Registers a document for the file at `path` (in `target`'s working folder) before the file is
// written; null while not connected. Throws DVPDMExceptionProxy when the path is not in that
// folder of the vault, a file is there already (the system never takes over a file it holds),
// or the vault is told to fail it.
std::shared_ptr<DVPDMFileObject> AddDocument(const std::wstring& path, const DVPDMFolderObject& target);

} // namespace dvpdm

DV_EXPORTS_END

// Revisions of the vault's files: the nomenclature object a document of the vault has, the
// revisions the PDM system offers for it, and the new revision made from one of them. Every
// object here is counted (DVPDMProxy::AddRef, DVPDMProxy::Release). The vault keeps what it
// knows of revisions in `.pdm/revisions` (../../FORMAT.md).
#pragma once

#include "DVPDMProxy/Vault.h"
#include "pal/visibility.h"

#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

// A revision the PDM system offers as a document's next one.
class DVPDMRevisionCandidate : public DVPDMRefObject {
public:
    explicit DVPDMRevisionCandidate(std::wstring name) : name_(std::move(name)) {}
    // The designation the revision made from it has.
    const std::wstring& GetName() const { return name_; }

private:
    std::wstring name_;
};

// A file's place in the product's nomenclature, as the vault keeps it: the file (relative to
// the vault), its revision designation and the candidates for its next revision, each with a
// text the system adds to its name (empty: none).
class DVPDMNomenclatureObjectProxy : public DVPDMRefObject {
public:
    struct Candidate {
        std::wstring name;
        std::wstring text;
    };
    DVPDMNomenclatureObjectProxy(std::wstring vaultPath, std::wstring designation,
                                 std::vector<Candidate> candidates)
        : vaultPath_(std::move(vaultPath)), designation_(std::move(designation)),
          candidates_(std::move(candidates)) {}

    const std::wstring& GetVaultPath() const { return vaultPath_; }
    // The full path of the object's file in the vault.
    std::wstring GetFilePath() const;
    // Whether the system lets a revision be made of it now: the vault still lists it.
    bool CanCreateRevision() const;
    // The designation the system gives the object's revision; empty when it gives none.
    const std::wstring& GetRevisionDesignation() const { return designation_; }
    // New references to the revisions offered, in the vault's order; throws DVPDMExceptionProxy.
    std::vector<DVPDMRevisionCandidate*> GetRevisionCandidates() const;
    // The text the system adds to a candidate's name; empty for none or an unknown candidate.
    std::wstring GetCandidateText(const DVPDMRevisionCandidate& candidate) const;
    // Makes the next revision from a candidate of this object's and answers its object (a new
    // reference): a file beside this one named for the candidate, listed in the vault. Throws
    // DVPDMExceptionProxy when the system refuses it or the name would leave the folder.
    DVPDMRefObject* CreateRevision(const DVPDMRevisionCandidate& candidate);
    // Takes back a revision this object was made as: the vault forgets it and a file saved for
    // it goes. Nothing for an object that was not made so.
    void UndoCreation();

private:
    std::wstring vaultPath_;
    std::wstring designation_;
    std::vector<Candidate> candidates_;
    bool created_ = false;
};

namespace dvpdm {

// The nomenclature object (a new reference) of a file of the vault or of its working folder,
// given by its full path; null while not connected or when the vault does not list the file.
DVPDMNomenclatureObjectProxy* FindNomenclatureObject(const std::wstring& path);
// The folder of the vault's working copies (made when missing), as a program path.
std::wstring WorkingFolder();

} // namespace dvpdm

DV_EXPORTS_END

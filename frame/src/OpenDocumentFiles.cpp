#include "frame/OpenDocumentFiles.h"

#include "afxwin.h"

#include "DVDiagnostics/DVLog.h"
#include "DVPDMProxy/Files.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "docbrowser/PreviewFormFactorApplyManager.h"
#include "frame/MainFrame.h"
#include "frame/MdiClient.h"

#include <algorithm>
#include <cstdarg>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// The PDM system's bits of the flags word handed to the 3D module.
constexpr unsigned kReadOnlyContext = 1;
constexpr unsigned kNomenclatureContext = 2;
// The state of a PDM object whose file is checked in, which an editing open takes out.
constexpr int kCheckedIn = 3;

using Contexts =
    std::unordered_map<SharedPathName, std::shared_ptr<DVPDMOpenningContext>, SharedPathNameHash>;

void logFailure(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    DVLog_WriteWV(DVLogOptionalFailure, format, args);
    va_end(args);
}

bool isOpen(const SharedPathName& file) {
    return DocumentManager::Instance().FindDocument(file.asCString()) != nullptr;
}

// Each file opens through the annotate module; an edition without it opens through the
// document manager, whose documents they are either way.
CDvw32Doc* openOne(const SharedPathName& file, DocInitParams& options) {
    if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
        return annotate->OpenFile(file.asCString().c_str(), 0, -1, &options);
    std::wstring error;
    CDvw32Doc* document = DocumentManager::Instance().OpenDocumentFile(file.asCString(), options, &error);
    if (document == nullptr)
        logFailure(L"%ls", error.c_str());
    return document;
}

// How long opening goes on before what waits for the program is answered: often enough that a
// person and an automation client see it answer, seldom enough that repainting after each file
// does not cost more than the files.
constexpr ULONGLONG kAnswerEvery = 50; // milliseconds

// Paints, timers, automation calls and the person's input, served between two files of a long
// list. False when the program was asked to end meanwhile: the quit is left for its own loop.
bool answerWaiting() {
    MSG waiting;
    while (::PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!AfxPumpMessage()) {
            const CWinThread* thread = AfxGetThread();
            AfxPostQuitMessage(thread != nullptr ? static_cast<int>(thread->m_msgCur.wParam) : 0);
            return false;
        }
    }
    return true;
}

// The main windows' tabs follow the documents once the files are open, and whenever the program
// answers meanwhile, not after each file: every update reads all tabs, so one per file would
// make a large drop cost the square of its count.
class DeferredTabs {
public:
    DeferredTabs() { begin(); }
    ~DeferredTabs() { end(); }
    DeferredTabs(const DeferredTabs&) = delete;
    DeferredTabs& operator=(const DeferredTabs&) = delete;
    // The tabs brought in line now, deferred again after.
    void catchUp() {
        end();
        begin();
    }

private:
    static void forEachTabClient(const std::function<void(CXTPTabClientWnd&)>& action) {
        UIModuleProxy::Instance().ForEachMainFrame([&](CFrameWnd* frame) {
            if (auto* main = dynamic_cast<CMainFrame*>(frame))
                if (CXTPTabClientWnd* tabs = main->GetTabClient())
                    action(*tabs);
        });
    }
    void begin() {
        forEachTabClient([&](CXTPTabClientWnd& tabs) {
            tabs.DeferUpdates(TRUE);
            deferred_.push_back(&tabs);
        });
    }
    // Only the clients of main windows still there are looked at: one that closed meanwhile
    // went with its window.
    void end() {
        forEachTabClient([&](CXTPTabClientWnd& tabs) {
            if (std::erase(deferred_, &tabs) > 0)
                tabs.DeferUpdates(FALSE);
        });
        deferred_.clear();
    }
    std::vector<CXTPTabClientWnd*> deferred_;
};

} // namespace

bool OpenDocumentFiles(const std::vector<SharedPathName>& files, DocInitParams& options,
                       std::vector<CDvw32Doc*>* documents) {
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    std::vector<std::wstring> paths;
    paths.reserve(files.size());
    for (const SharedPathName& file : files)
        paths.push_back(file.asCString());

    unsigned flags = 0;
    std::vector<bool> opened;
    std::vector<std::shared_ptr<DVPDMFileObject>> known(files.size());
    Contexts contexts(8);
    contexts.max_load_factor(1.0f);
    bool collected = false;

    if (options.pdmContext || !workMix.IsEnabled()) {
        // The caller's context goes with every file; the files open already are asked up to the
        // first one that is.
        if (options.pdmContext) {
            if (options.pdmContext->CanHaveNomenclatureData())
                flags |= kNomenclatureContext;
            opened.assign(files.size(), false);
            for (size_t i = 0; i < files.size(); ++i)
                if (isOpen(files[i])) {
                    opened[i] = true;
                    break;
                }
        }
    } else {
        collected = true;
        workMix.ResetCacheFor(paths);
        known = workMix.FindFiles(paths);
        known.resize(files.size());
        contexts.reserve(std::max(
            files.size(),
            static_cast<size_t>(std::count_if(known.begin(), known.end(), [](const auto& f) { return f; }))));
        for (size_t i = 0; i < files.size(); ++i) {
            if (!known[i])
                continue;
            try {
                auto context = std::make_shared<DVPDMOpenningContext>(known[i]->GetOpenningContext());
                if (context->IsEmpty())
                    context->SetNomenclatureObject(workMix.GetNomenclatureObject(paths[i]));
                if (context->IsEmpty())
                    continue;
                if (context->IsReadOnly())
                    flags |= kReadOnlyContext;
                if (context->CanHaveNomenclatureData())
                    flags |= kNomenclatureContext;
                contexts[files[i]] = std::move(context);
            } catch (const DVPDMException& e) {
                e.Report();
            }
        }
        if (flags & kNomenclatureContext) {
            opened.reserve(files.size());
            for (const SharedPathName& file : files)
                opened.push_back(contexts.count(file) ? isOpen(file) : true);
        }
    }
    if (opened.size() == 1 && opened.front())
        opened.clear();

    const bool singleUnknown = files.size() == 1 && !known.front();
    if (!singleUnknown)
        if (CDVCom_Is3D* module3D = CDVCom_Is3D::Instance())
            if (!module3D->OpenFiles(options, paths, flags, opened.empty() ? nullptr : &opened))
                return false;

    const bool updateFlag = GetSettings().pdmUpdate == 1;
    for (const auto& file : known) {
        if (!file)
            continue;
        try {
            if (!options.pdmEdit)
                file->Update(updateFlag);
            else if (file->GetState() == kCheckedIn)
                file->Edit(1, 0, 1, 1);
        } catch (const DVPDMException& e) {
            e.Report();
        }
    }

    // The contexts gathered here go back with the call, also when an open throws.
    struct ContextsBack {
        DocInitParams& options;
        bool collected;
        ~ContextsBack() {
            if (collected)
                options.pdmContext.reset();
        }
    } back{options, collected};
    DeferredTabs tabs;
    ULONGLONG answered = ::GetTickCount64(), pause = kAnswerEvery;
    for (const SharedPathName& file : files) {
        if (::GetTickCount64() - answered >= pause) {
            const ULONGLONG started = ::GetTickCount64();
            tabs.catchUp();
            if (!answerWaiting())
                break;
            answered = ::GetTickCount64();
            // Bringing the tabs in line and painting them grows with the documents open: the
            // files get four times as long as that took, so that answering stays a fifth of the
            // work however many there are.
            pause = std::max(kAnswerEvery, 4 * (answered - started));
        }
        if (collected) {
            options.pdmContext.reset();
            if (const auto found = contexts.find(file); found != contexts.end()) {
                try {
                    found->second->LoadRemainingData();
                } catch (const DVPDMException& e) {
                    e.Report();
                }
                options.pdmContext = found->second;
            }
        }
        CDvw32Doc* document = openOne(file, options);
        if (document != nullptr && documents != nullptr)
            documents->push_back(document);
        // A form factor chosen in the documents browser waits for the one document it was
        // chosen for.
        if (document != nullptr && files.size() == 1)
            DocumentsMenu::PreviewFormFactorApplyManager::Instance().OnDocumentOpened(document);
    }
    // What was answered meanwhile may have closed some of them again.
    if (documents != nullptr)
        std::erase_if(*documents, [](CDvw32Doc* d) { return !DocumentManager::Instance().IsOpen(d); });
    return true;
}

// The forms toolkit's interactive command: started on a drawing view, it is its document's
// running command until it ends. While it runs the toolkit holds it; whoever else keeps it
// holds it weakly, so that a command that ended (or never started) is simply gone.
#pragma once

#include "pal/visibility.h"

#include <memory>
#include <string>

DV_EXPORTS_BEGIN

class CDvw32Doc;
class CDVView;

namespace dvpf {

class StdCmd : public std::enable_shared_from_this<StdCmd> {
public:
    explicit StdCmd(std::wstring name) : name_(std::move(name)) {}
    virtual ~StdCmd();
    StdCmd(const StdCmd&) = delete;
    StdCmd& operator=(const StdCmd&) = delete;

    // Makes the command the running one of the view's document and takes its first step (Begin);
    // false when the view has no document or the document runs another command.
    bool Start(CDVView* view);
    // Ends the command: End is called and the document is free again. Nothing when it does not run.
    void Terminate();
    bool IsRunning() const { return document_ != nullptr; }
    CDvw32Doc* GetDocument() const { return document_; }
    CDVView* GetView() const { return view_; }
    const std::wstring& GetName() const { return name_; }

    // The command's steps; a step answers whether it handled what it was given.
    virtual bool Begin() { return true; }
    virtual bool End() { return true; }
    // A key the person pressed while the command runs; the base handles none.
    virtual bool OnDvKeyPressed(int) { return false; }
    // The person asked the command to close: the base ends it.
    virtual bool OnUserCloseCommand(bool) {
        Terminate();
        return true;
    }
    // The base's request for the command's auto-menu; the base shows none.
    virtual void OnAutoMenuRequest() {}
    // A value the kernel may ask the command for; the base answers 0.
    virtual int GetCommandValue() const { return 0; }

    // The command running on a document; null for none.
    static std::shared_ptr<StdCmd> RunningOn(const CDvw32Doc* document);

private:
    std::wstring name_;
    CDvw32Doc* document_ = nullptr;
    CDVView* view_ = nullptr;
};

} // namespace dvpf

DV_EXPORTS_END

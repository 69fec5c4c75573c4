#pragma once
// What the list operations do to the windows around the list. The main window implements
// it; headless front ends and tests use a recording fake.
#include <QString>

namespace quavix::core {

struct TDVDItem;

class ITaskListHost {
public:
    virtual ~ITaskListHost() = default;

    // True while a conversion runs (the cancel button is visible).
    virtual bool IsConverting() const = 0;
    // Asks an OK/Cancel question; true = OK.
    virtual bool Confirm(const QString& text) = 0;

    virtual void ShowEmptyListPicture(bool show) = 0;
    virtual void SetClearEnabled(bool enabled) = 0;
    virtual void SetRunEnabled(bool enabled) = 0;
    virtual void Repaint() = 0;

    // Merge window: a merge task's bar, or an ordinary task's entry among the candidates.
    virtual void RemoveMergeBar(int mergeIndex) = 0;
    virtual void RemoveMergeCandidate(const QString& sourceFile) = 0;
    // Tells a download task's worker to stop before the task is freed.
    virtual void StopDownload(TDVDItem& task) = 0;

    // Clear: stop the preview, drop the list's sprites, hide the track pick list, disable
    // the output settings controls and reset the quality and compression controls.
    virtual void StopPreview() = 0;
    virtual void ClearSprites() = 0;
    virtual void ResetOutputControls() = 0;
};

} // namespace quavix::core

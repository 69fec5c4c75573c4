/*
 * Implements ITaskListHost with no windows. Each call either stores its argument in a public
 * field, counts itself, or appends a prefixed text to log. A test can then drive task-list
 * operations and check afterwards what was asked and in what order.
 */
#pragma once
// A task-list host that records what the list operations ask of the windows.
#include "core/ITaskListHost.h"
#include "core/TDVDItem.h"

#include <QStringList>

namespace quavix::testing {

using namespace quavix::core;

class RecordingHost : public ITaskListHost {
public:
    // Tests set converting and answer beforehand; IsConverting and every Confirm return them
    // unchanged.
    bool converting = false;
    bool answer = true;
    // Holds one entry per logged call, in call order, such as "confirm:<text>" or "mergebar:3".
    QStringList log;
    int repaints = 0;
    bool emptyPicture = true;
    bool clearEnabled = false;
    bool runEnabled = false;

    bool IsConverting() const override { return converting; }
    bool Confirm(const QString& text) override {
        log << "confirm:" + text;
        return answer;
    }
    void ShowEmptyListPicture(bool show) override { emptyPicture = show; }
    void SetClearEnabled(bool enabled) override { clearEnabled = enabled; }
    void SetRunEnabled(bool enabled) override { runEnabled = enabled; }
    void Repaint() override { ++repaints; }
    void RemoveMergeBar(int index) override { log << QString("mergebar:%1").arg(index); }
    void RemoveMergeCandidate(const QString& file) override { log << "candidate:" + file; }
    void StopDownload(TDVDItem& task) override { log << "stopdownload:" + task.S_file; }
    void StopPreview() override { log << "stoppreview"; }
    void ClearSprites() override { log << "sprites"; }
    void ResetOutputControls() override { log << "resetcontrols"; }
};

} // namespace quavix::testing

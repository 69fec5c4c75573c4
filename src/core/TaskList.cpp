/*
 * Keeps the task list and its selection in step with the window. Each change goes through the host
 * interface, which shows or hides the empty-list picture, enables controls, stops downloads and
 * repaints.
 */
#include "core/TaskList.h"

#include "core/ITaskListHost.h"

namespace quavix::core {

TDVDItem* TaskList::Add(std::unique_ptr<TDVDItem> task, ITaskListHost& host) {
    task->check = true;
    TDVDItem* added = m_items.Add(std::move(task));
    SelectedIndex = m_items.Count() - 1;
    host.ShowEmptyListPicture(false);
    host.SetClearEnabled(true);
    host.SetRunEnabled(true);
    host.Repaint();
    return added;
}

TDVDItem* TaskList::AddDownload(std::unique_ptr<TDVDItem> task, ITaskListHost& host) {
    // Set before the append, so Count() does not yet include the new task: with 3 tasks, index 2
    // is selected.
    SelectedIndex = m_items.Count() - 1;
    TDVDItem* added = m_items.Add(std::move(task));
    host.ShowEmptyListPicture(false);
    host.SetClearEnabled(true);
    host.Repaint();
    return added;
}

bool TaskList::RemoveSelected(ITaskListHost& host) {
    TDVDItem* task = m_items.At(SelectedIndex);
    if (!task)
        return false;
    // Each kind of task has its own window state to undo before the record goes: a download is
    // stopped, a merge pack loses its bar, and a plain task stops being a merge candidate.
    if (task->isDown) {
        if (!host.Confirm(kConfirmRemoveDownload))
            return false;
        host.StopDownload(*task);
    } else if (task->Merge) {
        host.RemoveMergeBar(task->Merge_index);
    } else {
        host.RemoveMergeCandidate(task->S_file);
    }
    // The record owns its cues, sub-tasks, thumbnail and lists: deleting it frees them.
    m_items.Delete(SelectedIndex);
    // The index is clamped after the delete. Removing index 2 of 3 selects 1, and removing the
    // only task leaves -1.
    if (SelectedIndex >= m_items.Count())
        SelectedIndex = m_items.Count() - 1;
    if (SelectedIndex < 0)
        host.ShowEmptyListPicture(true);
    host.Repaint();
    return true;
}

int TaskList::RemoveBySourceFile(const QString& path, ITaskListHost& host) {
    // Nothing is removed while a conversion runs; the answer is then 0.
    if (host.IsConverting())
        return 0;
    int removed = 0;
    for (int i = 0; i < m_items.Count();) {
        if (m_items[i]->S_file == path) {
            m_items.Delete(i);
            ++removed;
            // When a task before the selection goes, the selection moves down by one (selected 3,
            // removed 1 gives 2). When the selected task itself goes, the next task takes its
            // place, or the new last one when it was at the end.
            if (SelectedIndex > i || SelectedIndex >= m_items.Count())
                --SelectedIndex;
        } else {
            ++i;
        }
    }
    if (m_items.IsEmpty()) {
        SelectedIndex = -1;
        host.ShowEmptyListPicture(true);
        host.SetClearEnabled(false);
    }
    host.Repaint();
    return removed;
}

void TaskList::Clear(ITaskListHost& host) {
    host.StopPreview();
    host.ClearSprites();
    // A running download must let go of its task before the task is freed.
    for (const auto& task : m_items) {
        if (task->isDown)
            host.StopDownload(*task);
    }
    m_items.Clear();
    SelectedIndex = -1;
    host.ShowEmptyListPicture(true);
    host.Repaint();
    host.SetClearEnabled(false);
    host.SetRunEnabled(false);
    host.ResetOutputControls();
}

void TaskList::ActivateAll(ITaskListHost& host) {
    for (const auto& task : m_items)
        task->check = true;
    host.Repaint();
}

void TaskList::DeactivateAll(ITaskListHost& host) {
    for (const auto& task : m_items)
        task->check = false;
    host.Repaint();
}

} // namespace quavix::core

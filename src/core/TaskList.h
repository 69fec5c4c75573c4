#pragma once
// The conversion list: owns its task records (and through them every thumbnail, list,
// cue and merge sub-task) and the selection.
#include "core/OwnedList.h"
#include "core/TDVDItem.h"

#include <memory>

namespace quavix::core {

class ITaskListHost;

class TaskList {
public:
    int Count() const { return m_items.Count(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    TDVDItem* operator[](int index) const { return m_items[index]; }
    TDVDItem* At(int index) const { return m_items.At(index); }
    TDVDItem* Selected() const { return m_items.At(SelectedIndex); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    int SelectedIndex = -1;

    // Appends a fully set record: it becomes the selected task, is ticked, the empty-list
    // picture goes away and clear and run are enabled.
    TDVDItem* Add(std::unique_ptr<TDVDItem> task, ITaskListHost& host);

    // Appends a download task as it is (not ticked). The task that was last so far becomes
    // the selected one (none when the list was empty): the new row shows its progress.
    TDVDItem* AddDownload(std::unique_ptr<TDVDItem> task, ITaskListHost& host);

    // Removes the selected task; a download asks first. Answers whether one was removed.
    bool RemoveSelected(ITaskListHost& host);

    // Removes every task of this exact source path; refused while converting.
    int RemoveBySourceFile(const QString& path, ITaskListHost& host);

    // Frees every task and resets what depends on a non-empty list. The caller clears
    // its own DVD mode and compression state along with it.
    void Clear(ITaskListHost& host);

    void ActivateAll(ITaskListHost& host);
    void DeactivateAll(ITaskListHost& host);

    // Moves a task out of, or into, the list without touching any window: merge packs take
    // their parts out and give them back when they are dissolved.
    std::unique_ptr<TDVDItem> Take(int index) {
        auto task = m_items.Take(index);
        if (SelectedIndex >= Count())
            SelectedIndex = Count() - 1;
        return task;
    }
    TDVDItem* Append(std::unique_ptr<TDVDItem> task) { return m_items.Add(std::move(task)); }

    // Frees every task without touching any window (shutdown).
    void FreeAll() { m_items.Clear(); }

private:
    OwnedList<TDVDItem> m_items;
};

inline const QString kConfirmRemoveDownload = QStringLiteral("ダウンロード中です。削除を確認します?");

} // namespace quavix::core

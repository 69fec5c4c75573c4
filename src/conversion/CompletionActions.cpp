/*
 * Carries out the action picked after a batch. Perform turns the list position into a
 * CompletionAction and asks the view, the file manager or the system object to act, then reports
 * what happened in a CompletionOutcome. The finish window's text is built from the merge flag and
 * the count of ticked tasks at 100 %, and only the open-folder action shows that window.
 */
#include "conversion/CompletionActions.h"

#include <QFileInfo>

namespace quavix::conversion {

const QStringList& CompletionActionItems() {
    // Built once, on the first call. Its order is the enum's order, so a position casts straight
    // to CompletionAction.
    static const QStringList items{
        QStringLiteral("操作なし"),     QStringLiteral("終了"),
        QStringLiteral("フォルダ開き"), QStringLiteral("終了＆フォルダ開き"),
        QStringLiteral("リスタート"),   QStringLiteral("シャットダウン")};
    return items;
}

int FinishedTickedTasks(const core::TaskList& tasks) {
    int count = 0;
    for (const auto& task : tasks)
        count += task->check && task->Progress == 100 ? 1 : 0;
    return count;
}

QString DoneText(bool merging, int finishedTicked) {
    if (merging)
        return kDoneMerged;
    // Merging wins over the count. A count of zero or below gives an empty text, so the finish
    // window then starts with the bare "\r".
    if (finishedTicked == 1)
        return QStringLiteral("1タスクが終了しました。");
    if (finishedTicked > 1)
        return QString::number(finishedTicked) + QStringLiteral(" タスクが終了しました。");
    return {};
}

QString FinishWindowText(const QString& doneText) {
    return doneText + QStringLiteral("\r") + kFinishHint;
}

bool CompletionActions::OpenOutputFolder(const QString& outputFolder, const QString& lastOutput) {
    // A selected output that no longer exists, or that is not a file, falls back to opening the
    // output folder.
    if (!lastOutput.isEmpty() && QFileInfo(lastOutput).isFile())
        return m_files.ShowFile(lastOutput);
    return m_files.OpenFolder(outputFolder);
}

CompletionOutcome CompletionActions::Perform(int index, bool merging, const core::TaskList& tasks,
                                             const QString& outputFolder,
                                             const QString& lastOutput) {
    CompletionOutcome outcome;
    // A position outside the list returns the default outcome: NoAction1, nothing opened, and the
    // request reported as OK.
    if (index < 0 || index >= CompletionActionItems().size())
        return outcome;
    outcome.Action = static_cast<CompletionAction>(index);
    switch (outcome.Action) {
    case CompletionAction::NoAction1:
        break;
    case CompletionAction::Exit1:
        m_view.EnableCloseTimer();
        break;
    case CompletionAction::OpenDestinationFolder1: {
        const QString text = FinishWindowText(DoneText(merging, FinishedTickedTasks(tasks)));
        // The folder opens only when ShowFinishWindow returns true; otherwise FolderOpened stays
        // false.
        if (m_view.ShowFinishWindow(text))
            outcome.FolderOpened = OpenOutputFolder(outputFolder, lastOutput);
        break;
    }
    case CompletionAction::ExitandOpenDestinaltionFolder1:
        // Here the folder opens before the close timer starts, and no finish window is shown.
        outcome.FolderOpened = OpenOutputFolder(outputFolder, lastOutput);
        m_view.EnableCloseTimer();
        break;
    case CompletionAction::RestartComputer1:
        // The system object fills Error when the request is refused; SystemRequestOk keeps its
        // default true for every other action.
        outcome.SystemRequestOk = m_system.Restart(&outcome.Error);
        break;
    case CompletionAction::ShutDown1:
        outcome.SystemRequestOk = m_system.ShutDown(&outcome.Error);
        break;
    }
    return outcome;
}

} // namespace quavix::conversion

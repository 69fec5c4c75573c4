#pragma once
// What happens after a batch that wrote something: nothing, close the program, the finish
// window with the open-folder button, open the folder and close, restart or shut down.
// The list is the options dialog's ComboBox1, mirrored by the main window's menu items.
#include "conversion/FileManager.h"
#include "conversion/RunView.h"
#include "conversion/SystemActions.h"
#include "core/TaskList.h"

#include <QString>
#include <QStringList>

namespace quavix::conversion {

enum class CompletionAction {
    NoAction1 = 0,
    Exit1 = 1,
    OpenDestinationFolder1 = 2,
    ExitandOpenDestinaltionFolder1 = 3,
    RestartComputer1 = 4,
    ShutDown1 = 5,
};

// "操作なし", "終了", "フォルダ開き", "終了＆フォルダ開き", "リスタート", "シャットダウン".
const QStringList& CompletionActionItems();

inline const QString kDoneMerged = QStringLiteral("タスクはマージしました!");
inline const QString kFinishHint =
    QStringLiteral("「保存先を開く」をクリックして、変換されたファイルを確認してください。");

// Ticked tasks at 100 %.
int FinishedTickedTasks(const core::TaskList& tasks);

// "タスクはマージしました!" when merging; else "1タスクが終了しました。", n + "
// タスクが終了しました。" or empty for none.
QString DoneText(bool merging, int finishedTicked);

// The finish window's text: done text + "\r" + the open-folder hint.
QString FinishWindowText(const QString& doneText);

struct CompletionOutcome {
    CompletionAction Action = CompletionAction::NoAction1;
    bool FolderOpened = false;
    bool SystemRequestOk = true;
    QString Error; // why a restart or shut-down request was refused
};

class CompletionActions {
public:
    CompletionActions(IRunView& view, IFileManager& files, ISystemActions& system)
        : m_view(view), m_files(files), m_system(system) {}

    // index: ComboBox1's position; anything outside the list does nothing.
    CompletionOutcome Perform(int index, bool merging, const core::TaskList& tasks,
                              const QString& outputFolder, const QString& lastOutput);

    // The last output selected in the file manager when it still exists, else the folder.
    bool OpenOutputFolder(const QString& outputFolder, const QString& lastOutput);

private:
    IRunView& m_view;
    IFileManager& m_files;
    ISystemActions& m_system;
};

} // namespace quavix::conversion

#pragma once
// The download button of the add-URL window: checks the worker limit, the save folder and
// duplicate links, then makes the download task, appends it and starts its worker.
#include "core/ITaskListHost.h"
#include "core/IUserPrompt.h"
#include "core/TaskList.h"
#include "download/DownloadThreads.h"
#include "download/OfferList.h"

#include <QImage>
#include <QString>

namespace quavix::download {

inline const QString kTooManyDownloads =
    QStringLiteral("最大タスクに達しました。後でタスクを追加してください。");
inline const QString kFolderNotCreated = QStringLiteral(
    "おっと！ダウンロードフォルダを作成できません。!\r\rSolutions:\r1. "
    "現在のアカウントが管理者アカウントではなく、管理者としてログインして、 \r    "
    "もう一度お試しください。\r2. ディスクスペースを確認してください。");
inline const QString kDuplicateDownload = QStringLiteral(
    "ダウンロードタスクが完了＆進行中で、別の解像度を選択してください。或は、"
    "新しいダウンロードリンクを入力してください。");
inline const QString kTipMerge =
    QStringLiteral("特別なYouTube動画にとって、プログレスバーは3回に初期化されます。");
inline const QString kTipPlain =
    QStringLiteral("ダウンロードが完了すると、自動的にリストタスクに追加されます。");

struct DownloadChoice {
    const Offer* Versions = nullptr;
    int Index = -1;       // the chosen line
    QString VideoTitle;   // already cleaned
    QString Page;         // the address as typed
    QString Folder;       // the save folder
    QImage Thumbnail;     // 130 x 100, or the default picture
};

enum class StartOutcome { Started, TooMany, FolderFailed, Duplicate, NoChoice };

struct StartContext {
    core::TaskList& Tasks;
    core::ITaskListHost& ListHost;
    core::IUserPrompt& Prompt;
    DownloadThreads& Threads;
    IDownloadHost& Host;
    engine::IEventDispatcher& MainThread;
};

StartOutcome StartDownload(const DownloadChoice& choice, StartContext& ctx,
                           TDownloadThread** started = nullptr);

// The save path of a choice: folder + title + index + ".mp4", made safe.
QString SavePathFor(const QString& folder, const QString& title, int index);

} // namespace quavix::download

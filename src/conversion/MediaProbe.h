#pragma once
// Adding local files: each path is opened with the engine's decoder, its information text
// and stream records fill a new task record with the source's properties, the current
// profile's settings, a thumbnail and a size estimate, and the task joins the list. The
// open dialog and drag-and-drop share it; the GUI, the command-line program and the tests
// drive it through the same interfaces.
#include "conversion/IProbeView.h"
#include "core/ITaskListHost.h"
#include "core/IUserPrompt.h"
#include "core/TDVDItem.h"
#include "core/TaskSession.h"
#include "profiles/CompressionControl.h"
#include "profiles/IOutputCodecLookup.h"
#include "profiles/OutputSettingsState.h"
#include "profiles/ProfileState.h"
#include "profiles/QualityPresets.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

namespace quavix::engine {
class AdapterRegistry;
}

namespace quavix::conversion {

inline const QString kConfirmReplaceDvd =
    QStringLiteral("ビデオをロードしたい場合は、現在のDVDタイトルを削除してください。\r"
                   "現在のDVDタイトルを削除しますか?");
inline const QString kImportFailed = QStringLiteral("ファイルがインポートできません。");

// The two entry points differ in two things: a dropped ".txt" is refused, and the failure
// text lists dropped files by name but chosen ones by full path.
enum class ProbeSource { Dialog, Drop };

struct ProbeContext {
    core::TaskSession& State;
    profiles::ProfileState& Profiles; // filling the lists stores a profile's default encoders
    const profiles::IOutputCodecLookup& Codecs;
    profiles::CompressionControl& Compression;
    profiles::QualitySlider& Quality;
    profiles::OutputSettingsState& Settings;
    core::ITaskListHost& ListHost;
    core::IUserPrompt& Prompt;
    IProbeView& View;
    // Thumbnail of sources without video (Image_music).
    QImage MusicImage;
    // Resolves "memory:" names; may be null.
    const engine::AdapterRegistry* Registry = nullptr;
    // The filling flag shared with the settings dialog; null when there is none.
    bool* Filling = nullptr;
    // Single pictures are refused as sources of a conversion; rendering one frame of a
    // picture (quavix-cli frame) takes them.
    bool AcceptStill = false;
};

struct ProbeReport {
    bool Cancelled = false; // the DVD question was declined
    int Added = 0;
    int Duplicates = 0;
    int Failed = 0;
    QString FailureText; // names (or paths), each followed by "\r"; "......" after nine
    QStringList Errors;  // the decoder's reason per failed file, for logs and tests
};

class MediaProbe {
public:
    explicit MediaProbe(ProbeContext context);

    // With DVD titles in the list, asks whether to replace them; false = stop. The dialog
    // path asks before showing the dialog, the drop path through AddFiles.
    bool ConfirmReplaceDvd();

    // Probes a batch in path order and appends the tasks; reports failures together at the
    // end. A dropped batch asks the DVD question itself.
    ProbeReport AddFiles(const QStringList& paths, ProbeSource source);

    // One file into a new task record without touching the list; null with the reason.
    // taskNumber is the number the output name gets ("_Output_" + taskNumber).
    std::unique_ptr<core::TDVDItem> ProbeFile(const QString& path, ProbeSource source,
                                              int taskNumber, QString* error) const;

private:
    void AfterBatch();

    ProbeContext m_ctx;
};

} // namespace quavix::conversion

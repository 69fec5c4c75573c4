#pragma once
// The completion window shown when a batch ends: the message (its caption, each "\r" a
// new line) and a button that opens the output folder with the last output selected.
#include "core/AppPaths.h"
#include "ui/core/FileManager.h"
#include "ui/core/SkinDialog.h"

#include <QLabel>

namespace quavix::ui {

class TGlyfButton;

inline const QString kOpenOutputHint =
    QStringLiteral("「保存先を開く」をクリックして、変換されたファイルを確認してください。");

class EndTipWindow : public SkinDialog {
    Q_OBJECT
public:
    EndTipWindow(const core::AppPaths& paths, QWidget* owner, const QSize& size);

    // Shows `text` modally; answers 1 when closed.
    int ShowText(const QString& text);

    // The file written last by the run; the open-folder button selects it when it exists.
    QString LastOutput;

    QLabel* Label1 = nullptr;
    TGlyfButton* GlyfButton1 = nullptr;
    FolderOpener Folders;

    // The folder the open-folder button opens: "OutputDIR" with its default.
    QString OutputFolder() const;
    void OpenOutput();

protected:
    void showEvent(QShowEvent*) override;

private:
    core::AppPaths m_paths;
};

} // namespace quavix::ui

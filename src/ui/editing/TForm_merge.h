#pragma once
// TForm_merge (unit Unit24), the merge list window: free tiles of the ticked tasks above,
// packs as strips below, built and edited with the buttons and the mouse. OK turns each
// pack of two or more videos into a merge task; the layout is kept between openings.
#include "core/IUserPrompt.h"
#include "core/TaskList.h"
#include "editing/TPlayEngine.h"
#include "profiles/ProfileState.h"
#include "ui/core/SkinDialog.h"

#include <QHash>
#include <QImage>

namespace quavix::ui {

class TGlyfButton;
class MergePaintBox;

inline const QString kMergeSaveQuestion = QStringLiteral("変更を保存しますか?");

class TForm_merge : public SkinDialog {
    Q_OBJECT
public:
    TForm_merge(const QString& appDir, QWidget* owner, core::TaskList& tasks,
                const profiles::ProfileState& profiles, core::IUserPrompt& prompt,
                bool& mergeFlag);

    // Opens modally, centred on the owner; the tiles of newly ticked tasks are added first.
    int Open();

    editing::TPlayEngine& Engine() { return m_engine; }
    const editing::TPlayEngine& Saved() const { return m_saved; }
    const QImage& Thumbnail(const QString& name) const;
    const QImage& MergeIcon() const { return m_icon; }
    bool Changed() const { return m_changed; }

    // Called by the main window when a task leaves the list.
    void DelBar(int mergeIndex);
    void Delplayer(const QString& sourceFile);

    MergePaintBox* PaintBox1 = nullptr;
    TGlyfButton* merge_button = nullptr;
    TGlyfButton* split_button = nullptr;
    TGlyfButton* remove_button = nullptr;
    TGlyfButton* add_button = nullptr;
    TGlyfButton* prev_button = nullptr;
    TGlyfButton* next_button = nullptr;
    TGlyfButton* list_up_button = nullptr;
    TGlyfButton* list_down_button = nullptr;
    TGlyfButton* GlyfButton4 = nullptr;
    TGlyfButton* GlyfButton5 = nullptr;
    TGlyfButton* GlyfButton2 = nullptr;
    TGlyfButton* GlyfButton3 = nullptr;
    TGlyfButton* OK_BUTTON = nullptr;
    TGlyfButton* cancel_button = nullptr;

    void OK_BUTTONClick();
    void cancel_buttonClick();
    // After every change of the engine: buttons and picture.
    void Refresh(bool changed = false);

private:
    void FormActivate();
    void MakeButtons();

    core::TaskList& m_tasks;
    const profiles::ProfileState& m_profiles;
    core::IUserPrompt& m_prompt;
    bool& m_mergeFlag;
    editing::TPlayEngine m_engine;
    editing::TPlayEngine m_saved;
    QHash<QString, QImage> m_thumbs;
    QImage m_icon;
    bool m_changed = false;
};

} // namespace quavix::ui

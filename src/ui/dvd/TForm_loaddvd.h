#pragma once
// The DVD load-mode window: main movie or every title, and whether to ask again. OK goes
// on with the load; the close button stops it.
#include "ui/core/SkinDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <functional>

namespace quavix::ui {

class TForm_loaddvd : public SkinDialog {
    Q_OBJECT
public:
    // loadMode: "LoadDVDMode" (true: all titles). onOk receives the choice and whether to
    // show the window again; it writes the settings and the options dialog's box.
    TForm_loaddvd(const QString& appDir, QWidget* owner, bool loadMode,
                  std::function<void(bool all, bool showAgain)> onOk);

    QRadioButton* RadioButton1 = nullptr; // main movie
    QRadioButton* RadioButton2 = nullptr; // all titles
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label1 = nullptr;
    TGlyfButton* Ok_button = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool, bool)> m_onOk;
};

} // namespace quavix::ui

#pragma once
// The DVD source of the main window: the DVD button with its device menu (drives, a
// VIDEO_TS folder, an image), the load through the DVD loader with the load-mode and progress
// windows, and the memory streams the runner and the player read titles through.
#include "dvd/DvdLoader.h"
#include "dvd/DvdStream.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QMenu;

namespace quavix::engine {
class AdapterRegistry;
class IEventDispatcher;
} // namespace quavix::engine

namespace quavix::ui {

class TDvdVideoConverter;
class TGlyfButton;
class TForm_loaddvdprogress;

class DvdSourceUi : public QObject {
    Q_OBJECT
public:
    DvdSourceUi(TDvdVideoConverter& window, engine::AdapterRegistry& registry,
                engine::IEventDispatcher& dispatcher, core::IUserPrompt& prompt);
    ~DvdSourceUi() override;

    // The DVD button, the device-menu button and the menu, on the window's top strip.
    void BuildControls(const QPoint& at);
    // The device menu (GetCDROMDrives at start-up): one item per mounted disc, then the
    // folder and image choices.
    void FillDeviceMenu();

    // The DVD button: the drives found at start-up, or the source chosen in the menu.
    void ADD_DVDClick();
    // Loads the given source (a mount point, a folder with VIDEO_TS, an image).
    bool LoadFrom(const QStringList& candidates);
    void ChooseFolder();
    void ChooseImage();

    dvd::DvdStream& Stream() { return *m_stream; }
    dvd::DvdLoader& Loader() { return *m_loader; }

    TGlyfButton* ADD_DVD = nullptr;
    TGlyfButton* select_Button = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QStringList DVDDriveList;
    // Shown during a load; null otherwise.
    QPointer<TForm_loaddvdprogress> Form_loaddvdprogress;

private:
    class View;
    TDvdVideoConverter& m_w;
    std::unique_ptr<dvd::DvdStream> m_stream;
    std::unique_ptr<View> m_view;
    std::unique_ptr<dvd::DvdSettingsTargets> m_settings;
    std::unique_ptr<dvd::DvdLoader> m_loader;
};

} // namespace quavix::ui

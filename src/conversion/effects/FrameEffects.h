#pragma once
// The frame processor: the effect presets, flips and turns of a task applied to a picture in
// place, for every frame the conversion's output hook receives (and for the editors' live
// previews). It holds the processing variables, the old-film clip and its scratch lines,
// the random source and the drawing flag; one picture is drawn at a time.
#include "conversion/effects/OldFilmClip.h"
#include "conversion/effects/TEffectState.h"
#include "conversion/effects/TFastBMP.h"
#include "conversion/effects/TFxRandom.h"
#include "conversion/effects/TOLDLine.h"
#include "core/TDVDItem.h"
#include "engine/EncoderEvents.h"

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quavix::conversion::effects {

class FrameEffects {
public:
    using LogFunction = std::function<void(const std::string&)>;

    // Without a log function, reports go to standard error.
    explicit FrameEffects(uint32_t seed = std::random_device{}(), LogFunction log = {});
    FrameEffects(const FrameEffects&) = delete;
    FrameEffects& operator=(const FrameEffects&) = delete;

    // The old-film overlay clip (the program folder's data/oldfilm.dat); false when it cannot
    // be opened (reported once; old film then runs without its overlay).
    bool OpenOldFilm(const std::string& file);
    bool OldFilmUsable() const { return m_clip.Usable(); }

    // Copies the task's effect values and region; a turned task takes its crop rectangle
    // as the region.
    void LoadState(const core::TDVDItem& task);
    // Whether anything is set that the hook has to draw for.
    bool NeedsDraw() const;
    // Processes SBMP (32- or 24-bit) in place with the current state. IS_RUN true takes the
    // stored region; false the given selection (the stored region when there is none).
    // False when the frame could not be processed: it is then left as it was.
    bool Draw(engine::TBitmap& SBMP, bool IS_RUN, const TEffectRegion* selection = nullptr);

    TEffectState& State() { return m_state; }
    const TEffectState& State() const { return m_state; }
    bool Drawing() const { return m_drawing.load(); }
    size_t LineCount() const { return m_lines.size(); }
    void Seed(uint32_t seed) { m_random.Seed(seed); }

    // Scratch lines the old film starts with (each created like a replacement line).
    static constexpr int kSeedLines = 4;
    // Blur passes beyond this are not run: each costs a pass over the frame.
    static constexpr int kMaxBlurPasses = 64;

private:
    void ApplySteps(TFastBMP& work, int& left, int& top);
    TFastBMP OldFilmLayer(const TFastBMP& frame);
    void DrawLines(TFastBMP& layer);
    TFastBMP Turn(const TFastBMP& b) const;
    void ReportFailure(const std::string& reason);

    TEffectState m_state;
    TFxRandom m_random;
    LogFunction m_log;
    OldFilmClip m_clip;
    std::vector<std::unique_ptr<TOLDLine>> m_lines;
    TFastBMP m_work;
    bool m_linesSeeded = false;
    bool m_failureReported = false;
    std::atomic<bool> m_drawing{false};
};

} // namespace quavix::conversion::effects

// Every catalogue profile applied to probed sources gives records the engine accepts.
#include "ConversionTestSupport.h"
#include "EngineRunSupport.h"
#include "profiles/ApplyProfile.h"

#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

// Probes the source once, then takes each catalogue profile from index 0 through
// LastCatalogueIndex, applies it to a fresh copy of the probed task, builds the output options and
// hands input and output records to the engine, which must queue them. The ASSERTs inside this
// helper end only the helper, and the test reports the failure.
void WalkCatalogue(const std::string& source) {
    ASSERT_FALSE(source.empty());
    ProbeRig rig;
    ASSERT_GT(rig.profiles.LastCatalogueIndex, 100);
    MediaProbe probe = rig.Probe();
    ASSERT_EQ(probe.AddFiles({Q(source)}, ProbeSource::Drop).Added, 1);
    // A copy, so every profile starts from the probed state and no profile's changes reach the
    // next.
    const core::TDVDItem probed = *rig.state.Tasks[0];
    const QString folder = Q(fixtures::ScratchDir("catalogue_walk"));
    RunSettings run;
    run.CoreCount = 2;
    for (int i = 0; i <= rig.profiles.LastCatalogueIndex; ++i) {
        const profiles::TFormat& profile = rig.profiles.Formats[i];
        SCOPED_TRACE(QStringLiteral("profile %1 (%2, %3)")
                         .arg(profile.ID)
                         .arg(profile.Format, profile.Name)
                         .toStdString());
        core::TDVDItem task = probed;
        profiles::ApplyProfile(task, profile, i, rig.codecs, rig.compression);
        // The shared settings take the profile's norm before building, since the builder reads it
        // from there.
        rig.settings.Norm.ItemIndex = profile.Norm;
        BuildContext ctx{rig.codecs, rig.settings, run, rig.compression};
        ctx.OutputFolder = folder;
        ctx.WorkDir = folder;
        const OutputBuild out = OptionBuilder(ctx).GetOutputOptions(task);
        ASSERT_FALSE(out.Empty);
        const RunOutcome outcome = RunRecords(OptionBuilder::GetInputOptions(task), out, false);
        EXPECT_TRUE(outcome.queued) << outcome.error << "\n  options:" << out.Options.toStdString()
                                    << "\n  file: " << out.FileName.toStdString();
    }
}

TEST(CatalogueEngine, EveryProfileOnAVideoClipIsAccepted) {
    WalkCatalogue(H264Clip());
}

TEST(CatalogueEngine, EveryProfileOnAnAudioFileIsAccepted) {
    WalkCatalogue(fixtures::Make(
        "conv_tone.mp3", {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=3", "-c:a", "libmp3lame"}));
}

} // namespace
} // namespace quavix::testing

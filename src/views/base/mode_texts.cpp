#include "views/base/mode_texts_internal.h"

#include <QtGlobal>

namespace kvr::views {

// The mode label listed for translation: the placeholder of a kit without a visible mode.
const std::array<const char*, 1> TRANSLATABLE_SOURCE_LABELS = {
    QT_TRANSLATE_NOOP("ProcessorPane", "(None)"),
};

// Generated table: the descriptions the kits report for their modes, each exactly as reported (line breaks
// included), so that a translation is found by the exact text.
const std::array<const char*, 85> TRANSLATABLE_SOURCE_DESCRIPTIONS =
    {
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized omnidirectional microphone\nsignal, used as a reference for performance\ncomparison."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized dipole microphone signal,\nshowcasing the pure hardware directionality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed, distortionless beamformer toward the\nspeaker's mouth preserving natural voice quality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The QM410 Linear Cardioid, after an echo\ncanceller that removes what the loudspeaker\nplays from both microphones."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer that dynamically switches polar\npatterns to minimize background noise, maintaining\nminimal distortion."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer that dynamically switches polar\npatterns to minimize background noise, tuned to\nremove plosives and maintain minimal distortion."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer that dynamically switches polar\npatterns to minimize background noise, tuned to\nbetter suppress interfering speech."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Combines an adaptive beamformer with an AI\ndenoiser running in parallel to achieve stronger\nnoise suppression while maintaining low CPU usage."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "An enhanced beamformer, providing stronger\nbackground noise suppression, while introducing\nsome distortion and artifacts."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The fixed beam with nonlinear suppression\non top: stronger background noise\nsuppression, while introducing some\ndistortion and artifacts."),
        QT_TRANSLATE_NOOP("ProcessorPane",
                          "Outputs the equalized dipole microphone signal,\nshowcasing pure hardware directionality."),
        QT_TRANSLATE_NOOP("ProcessorPane", "An enhanced beamformer providing stronger\nbackground-noise suppression."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "An anti-speech beamformer that rejects the\nwearer's voice to capture the surrounding\nambient sound."),
        QT_TRANSLATE_NOOP("ProcessorPane", "A linear beamformer that adapts its directivity\nto the surroundings."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed beam tuned for speech-to-text: an AI\ndenoiser guides the beam but is never applied\nto the audio, preserving voice fidelity."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The same transcription beam, steering itself\ntoward the dominant speaker instead of a\nfixed angle."),
        QT_TRANSLATE_NOOP("ProcessorPane", "Raw microphone output without any EQ applied"),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Applies an EQ to the raw vessary mic\nsample output. Tuned for a 5cm distance from\nthe user's mouth."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized omnidirectional microphone\nsignal, used for multiple directions speech\ncapture or as a reference for performance\ncomparison."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Provides multiple voice pickup options to\ncapture high-quality audio while reducing\nbackground noise."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Uses a consistent cardioid left/right pickup\npattern to create a natural sense of space,\nideal for music, room recordings, and other\nimmersive content."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A nonlinear shotgun beam: stronger off-axis noise\nsuppression than Linear Shotgun, with an optional AI\ndenoiser (the AI setting)."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The nonlinear shotgun beam with an AI denoiser feeding\nthe beamformer (side-chain) plus a second AI denoiser\non the output, for the strongest noise suppression."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Control signal, not audio, in the kit's axes:\nthe talker's azimuth, 0° along +Y, positive\ntoward -X, -180° to 180° as -1 to 1."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Stereo control signal, not audio, in the kit's\naxes. Ch1: azimuth, 0° along +Y, positive\ntoward -X, -180° to 180° as -1 to 1. Ch2:\nelevation, 0° in the X-Y plane, positive toward\n+Z, -90° to 90° as -0.5 to 0.5."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Two cardioid beams aimed left and right,\nrendered as a stereo pair for a natural sense\nof width and placement."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer that steers itself toward the\ndominant speaker instead of a fixed angle,\nwith no stationary noise suppression."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The same self-steering beamformer with\nstationary noise suppression added, for\nsteady background sounds like fans and hum."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Self-steering beam tuned for low CPU cost:\ntracks the talker with three microphones and\na lighter steering estimate than the other\nautosteering modes, trading some accuracy."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A far-field beam for speech-to-text: removes\nroom reverberation, steers to the talker from\nany direction, and suppresses what remains."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Combines a nonlinear beamformer with an AI\ndenoiser running in parallel to achieve\nstronger noise suppression while maintaining low\nCPU usage."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized omnidirectional microphone signal,\nused as a reference for performance comparison."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A narrow, highly directional beamformer that\ncombines all six microphones to maximize\nfront-facing speech capture while strongly\nsuppressing off-axis noise."),
        QT_TRANSLATE_NOOP("ProcessorPane", "Output of the array's omni microphone."),
        QT_TRANSLATE_NOOP("ProcessorPane",
                          "Sums the seven cardioid microphones, which\nface the room from the ceiling."),
        QT_TRANSLATE_NOOP("ProcessorPane", "Output of a single cardioid microphone (Y1)."),
        QT_TRANSLATE_NOOP("ProcessorPane", "Sums all four cardioid microphones to make a\nnarrower beamformer."),
        QT_TRANSLATE_NOOP("ProcessorPane", "Steers the beamformer toward the dominant\nspeaker."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Steers the beamformer toward a fixed\nazimuth and elevation (degrees, as the\nDoA window's Grid readout gives them)."),
        QT_TRANSLATE_NOOP("ProcessorPane", "Output of the array's first microphone."),
        QT_TRANSLATE_NOOP("ProcessorPane", "Sums all the array's microphones to make a\nnarrower beamformer."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized omnidirectional\nmicrophone from the left temple pair, used as\na reference for performance comparison."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized dipole microphone from\nthe left temple pair, showcasing the pure\nhardware directionality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer on both temples steered toward the\nwearer's mouth to enhance the user voice\nquality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer on the left temple steered toward\nthe wearer's mouth to enhance the user voice\nquality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer on the left temple that rejects\nthe user voice to capture the surrounding\nambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer on the nose bridge and left temple\nsteered toward the wearer's mouth to enhance\nthe user voice quality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer on the nose bridge steered toward\nthe wearer's mouth to enhance the user voice\nquality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A beamformer on the nose bridge that rejects\nthe user voice to capture the surrounding\nambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed anti-speech beamformer on the left\ntemple pair: rejects the wearer's voice to\ncapture the surrounding ambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer on the\nleft temple pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized omnidirectional\nmicrophone from the nose bridge pair, used as\na reference for performance comparison."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized dipole microphone from\nthe nose bridge pair, showcasing the pure\nhardware directionality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed anti-speech beamformer on the nose\nbridge pair: rejects the wearer's voice to\ncapture the surrounding ambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer on the\nnose bridge pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized omnidirectional\nmicrophone from the right temple pair, used\nas a reference for performance comparison."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized dipole microphone from\nthe right temple pair, showcasing the pure\nhardware directionality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed, distortionless beamformer on the right\ntemple's W/Z pair, steered toward the wearer's\nmouth preserving natural voice quality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A robust adaptive beam on the right temple's\nW/Z pair, blending the speech beam with coherence\ngain and stationary noise reduction."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed anti-speech beamformer on the right\ntemple pair: rejects the wearer's voice to\ncapture the surrounding ambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer on the\nright temple pair: an adaptive canceller with\n11 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer on the\nright temple pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed, front-focused beamformer combining\nboth temple pairs, aimed ahead of the wearer\nrather than at their own voice."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized omnidirectional\nmicrophone from the left temple, used as a\nreference for performance comparison."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The left temple's adaptive three-mic beam\n(omni and both dipoles) steered toward the\nwearer's mouth, with no suppression mask."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The left temple's adaptive three-mic beam\nwith the own-voice mask: other talkers, wind\nand background noise suppressed around the\nwearer's voice."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed anti-speech beamformer on the left\ntemple's three mics: rejects the wearer's\nvoice to capture the ambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer on the\nleft temple: an adaptive canceller with\n11 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP("ProcessorPane",
                          "Captures everything but the wearer on the\nleft temple: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Outputs the equalized omnidirectional\nmicrophone from the right temple, used as a\nreference for performance comparison."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The right temple's adaptive three-mic beam\n(omni and both dipoles) steered toward the\nwearer's mouth, with no suppression mask."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "The right temple's adaptive three-mic beam\nwith the own-voice mask: other talkers, wind\nand background noise suppressed around the\nwearer's voice."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed anti-speech beamformer on the right\ntemple's three mics: rejects the wearer's\nvoice to capture the ambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer on the\nright temple: an adaptive canceller with\n11 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer on the\nright temple: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed anti-speech beamformer on both temples'\nW/Z pairs: rejects the wearer's voice to\ncapture the surrounding ambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed anti-speech beamformer on the nose\nbridge and left temple pairs: rejects the\nwearer's voice to capture the ambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed, distortionless four-mic beamformer on\nthe nose bridge and right temple W/Z pairs,\npositioned toward the wearer's mouth to\npreserve natural voice quality."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "An enhanced beam using both nose bridge and\nright temple W/Z pairs, providing stronger\nbackground-noise suppression."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "A fixed anti-speech beamformer on the nose\nbridge and right temple pairs: rejects the\nwearer's voice to capture the ambient sound."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer, from the\nleft temple pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer, from the\nright temple pair: an adaptive canceller with\n11 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Captures everything but the wearer, from the\nright temple pair: an adaptive canceller with\n32 ms lookahead removes the wearer's voice,\nkeeping other talkers intact."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "One beamformer for arrays of up to 8 mics,\ncalibrated once from a 3QUEST take. Learns the\nroom, the talker and the reverb while it runs;\nrejects off-axis talkers with directional mics."),
        QT_TRANSLATE_NOOP(
            "ProcessorPane",
            "Shows who is talking instead of audio: the\nleft output goes to 1 while the wearer\ntalks, the right one while someone else\ndoes. Both stay at 0 in silence."),
};

}  // namespace kvr::views

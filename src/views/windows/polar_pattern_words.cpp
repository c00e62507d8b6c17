#include "views/windows/polar_pattern_words.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"

namespace kvr::views {

namespace pp = polar_pattern;

namespace {

struct PwText {
    Q_DECLARE_TR_FUNCTIONS(PolarPatternWindow)
};

QString degrees(double angle) { return QLocale().toString(angle, 'f', 0); }

// A gain with its sign, "+0" and "-6" as the language writes them.
QString signed_gain(double gain_db) {
    const QLocale locale;
    const QString number = locale.toString(gain_db, 'f', 0);
    return gain_db < 0.0 || number.startsWith(locale.negativeSign()) ? number : locale.positiveSign() + number;
}

// Items one after another, as the language separates the items of a list.
QString listed(const QStringList& items) {
    return items.join(PwText::tr(", ", "between the items of a list: the settings, the angles"));
}

}  // namespace

QString polar_progress_text(const pp::PolarProgress& progress) {
    switch (progress.step) {
        case pp::PolarStep::Calibrating:
            return placeholders::fill(
                PwText::tr("Calibrating the input level ({gain} dB, {angle} deg)"),
                {{"gain", signed_gain(progress.gain_db)}, {"angle", degrees(progress.angle_deg)}});
        case pp::PolarStep::Angle:
            return placeholders::fill(PwText::tr("Angle {angle} deg"), {{"angle", degrees(progress.angle_deg)}});
        case pp::PolarStep::OutputNoise: return PwText::tr("Output noise");
    }
    return {};
}

QString polar_warning_text(const pp::PolarWarning& warning) {
    switch (warning.kind) {
        case pp::PolarWarningKind::DiffersFromReference: {
            QStringList items;
            for (const pp::ReferenceDifference& d : warning.differences)
                items << placeholders::fill(
                    PwText::tr("{name} = {value} (reference {reference})"),
                    {{"name", qstr(d.name)}, {"value", qstr(d.value)}, {"reference", qstr(d.reference)}});
            return placeholders::fill(PwText::tr("Differs from kvtools' reference run: {settings}"),
                                      {{"settings", listed(items)}});
        }
        case pp::PolarWarningKind::NoFrontReference:
            return PwText::tr("No capsule input to reference the front response against");
        case pp::PolarWarningKind::NoNoiseSpectrum: return PwText::tr("The measurement carries no noise spectrum");
        case pp::PolarWarningKind::SilentAngles: {
            QStringList angles;
            for (const double a : warning.angles_deg) angles << degrees(a);
            return placeholders::fill(PwText::tr("Silent output (a null) at {angles} deg"),
                                      {{"angles", listed(angles)}});
        }
        case pp::PolarWarningKind::InputLowered:
            return placeholders::fill(
                PwText::tr("Input lowered by {gain} dB so the output peaks under {peak}"),
                {{"gain", signed_gain(warning.gain_db)}, {"peak", QLocale().toString(warning.target_peak, 'g', 6)}});
    }
    return {};
}

QString polar_skip_text(pp::SkipKind kind) {
    switch (kind) {
        case pp::SkipKind::AiCannotBeTurnedOff:
            return PwText::tr("The AI denoiser cannot be turned off in the reference run of this mode");
        case pp::SkipKind::AdaptiveWearerNull:
            return PwText::tr("An adaptive null on the wearer: no fixed pattern to measure");
        case pp::SkipKind::ControlSignal: return PwText::tr("A control signal, not audio");
        case pp::SkipKind::SteersTowardTalker:
            return PwText::tr("It steers toward the talker: no fixed pattern to measure");
        case pp::SkipKind::NoTurntable: return PwText::tr("The modules were not measured on the turntable");
        case pp::SkipKind::Unnamed: return {};
    }
    return {};
}

QString polar_warnings_text(const std::vector<pp::PolarWarning>& warnings) {
    QStringList lines;
    for (const pp::PolarWarning& w : warnings) lines << polar_warning_text(w);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kvr::views

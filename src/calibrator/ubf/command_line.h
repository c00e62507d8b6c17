#pragma once
// The calibrator's research command line `ubf`: enhances one multichannel recording into a mono 48 kHz 16-bit
// file with the offline pipeline under a tuning preset and a kit's channel selection; CALIBRATE (--save-cal)
// also stores the run's calibration, RUN (--cal) applies a stored one; --list-kits and --show-cal describe.
// Thread rules: one run on the caller's thread; nothing is kept between runs.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calibrator/base/nd_array.h"
#include "calibrator/offline/pipeline.h"

namespace kvr::calibrator {

// A measurement session of the research harness: its reference stimulus (one channel).
struct HarnessSession {
    std::string name;
    NdArray<double> ref;
};

// The measurement harness that `--session` uses. It is not part of this system; a build without one passes no
// harness and `--session` then fails naming it.
class UbfHarness {
public:
    virtual ~UbfHarness() = default;
    virtual HarnessSession cached_session(const std::string& name, bool verbose) = 0;
    // The labelled "prefix" and "noise" spans of the session.
    virtual Spans spans_for_calib(const HarnessSession& session) = 0;
};

// The failure of a `--session` run without a harness.
class HarnessMissingError : public UserError {
public:
    explicit HarnessMissingError(const std::string& message) : UserError(message) {}
};

// One run over `args` (the arguments after the program name). Usage errors print the usage line and
// "ubf: error: <message>" on `err` and return 2; --help prints the help on `out` and returns 0; any other
// failure prints its message on `err` and returns 1, with no output file or calibration file left half
// written. Lines of the run go to `out`. `harness` may be null (no harness).
int ubf_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, UbfHarness* harness = nullptr);

}  // namespace kvr::calibrator

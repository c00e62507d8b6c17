#pragma once
// Construction steps of UBFStream (construction.cpp), reachable from the engine and its tests: the calibration's
// meta map read with its value types checked, the front signature, and the member groups in construction order.
// Every step throws InvalidValueError naming the field for a value the engine cannot use.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

// Typed look-ups in a calibration's meta map: a missing key and a null value are absent; a value of another JSON
// type than the key needs is refused. A null or empty map reads as empty; any other non-map is refused.
class MetaReader {
public:
    explicit MetaReader(const nlohmann::ordered_json& meta);
    const nlohmann::ordered_json* find(const std::string& key) const;  // nullptr when absent
    bool has_key(const std::string& key) const;                        // present, null included
    std::optional<double> number(const std::string& key) const;
    std::optional<long long> integer(const std::string& key) const;
    std::optional<RVec> number_list(const std::string& key) const;

private:
    const nlohmann::ordered_json* meta_ = nullptr;
};

long long json_integer(const nlohmann::ordered_json& v, const std::string& what);
RVec json_number_list(const nlohmann::ordered_json& v, const std::string& what);

// The front signature stored under meta "front", with every capsule column checked against M.
struct FrontSignature {
    std::optional<long long> omni;
    std::optional<std::vector<long long>> grads;
    std::optional<RVec> sign, lobe;
};
std::optional<FrontSignature> read_front_signature(const MetaReader& meta, long long M);

// Shapes, capsule indices, meta types and the tuning values the engine divides or indexes by.
void check_calibration(const CalFile& cal, const UBFConfig& cfg, long long sr);

// The member groups, in construction order.
void build_framing(StreamState& s, const std::optional<UBFConfig>& cfg, long long sr, bool eq, bool agc);
void build_constants(StreamState& s);
void build_live(StreamState& s);
void build_front_and_live_beam(StreamState& s, const std::optional<FrontSignature>& sig);
LfBurst lf_burst_partition(const RVec& f, RealPair edges_hz);

}  // namespace kvr::calibrator::stream

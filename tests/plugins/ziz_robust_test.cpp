// Hostile input: thousands of seeded, deterministic mutations of a valid .ziz text and of a valid ZIZ1
// container. Every outcome must be a record that passes `check` or a ZizError: never another exception,
// a crash or a hang.
#include <gtest/gtest.h>

#include <random>

#include "plugins/ziz_calib.h"
#include "ziz_test_support.h"

namespace {

using namespace kvr::ziz_calib;
using Json = nlohmann::ordered_json;

// Texts that stress the scanner and the number readers when dropped into a file.
std::vector<std::string> hostile_tokens() {
    return {"1e99999999999999999999",
            "1e-99999999999999999999",
            "0x1p+99999999999999999999",
            "0x1p-99999999999999999999",
            "99999999999999999999999999999",
            "0xFFFFFFFFFFFFFFFFFFFFFFFFu",
            "9223372036854775807",
            "4294967296 * 4294967296",
            "010",
            "0x.p0",
            std::string(20000, '7'),
            "0x" + std::string(5000, 'f') + ".8p0",
            "0." + std::string(20000, '0') + "1",
            std::string(10000, 'a'),
            "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_99999999999999999999(",
            "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_16(0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)",
            "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SPEECH_FLOOR_OFF",
            "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_TUNING_SPEECH_BAND",
            "KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID",
            "NULL",
            "&",
            "*",
            "-",
            "{",
            "}",
            "[",
            "]",
            ",",
            ";",
            ".",
            "=",
            "|",
            "(",
            ")",
            "/*",
            "*/",
            "//",
            "\"",
            "\\",
            "#include \"kvblock_generalized_beamformer.h\"\n",
            "#define X\n",
            "\"\\q\"",
            "\"a\\\n\"",
            "static",
            "const",
            "_Alignas(8)",
            "float",
            "\xEF\xBB\xBF",
            "\xC3\xA9",
            "\xFF",
            "\n",
            "\r",
            "\t",
            " ",
            std::string(1, '\0')};
}

std::string mutate_text(std::string s, std::mt19937& rng, const std::vector<std::string>& tokens) {
    const int count = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < count; ++k) {
        const std::size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 8) {
            case 0:  // bit flip
                if (!s.empty()) s[pos % s.size()] = static_cast<char>(s[pos % s.size()] ^ (1 << (rng() % 8)));
                break;
            case 1:  // truncation
                s.resize(pos);
                break;
            case 2:  // random bytes
                for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i)
                    s.insert(s.begin() + static_cast<std::ptrdiff_t>(pos), static_cast<char>(rng()));
                break;
            case 3:  // a hostile token
            case 4: s.insert(pos, tokens[rng() % tokens.size()]); break;
            case 5: {  // a number replaced by a hostile token
                const std::size_t at = s.find_first_of("0123456789", pos);
                if (at != std::string::npos) {
                    const std::size_t end = s.find_first_of(",; }\n", at);
                    s.replace(at, (end == std::string::npos ? s.size() : end) - at, tokens[rng() % 10]);
                }
                break;
            }
            case 6: {  // a range deleted
                const std::size_t len = rng() % 200;
                if (pos < s.size()) s.erase(pos, len);
                break;
            }
            default: {  // a range duplicated
                const std::size_t len = rng() % 300;
                if (pos < s.size()) s.insert(pos, s.substr(pos, len));
                break;
            }
        }
    }
    return s;
}

TEST(ZizRobust, MutatedTextsAreRecordsOrZizErrors) {
    std::vector<std::string> bases;
    bases.push_back(to_c(ziz_test::make_calibration(2, 32, 1)));
    ziz_test::Options bare;
    bare.optional_arrays = bare.wind = bare.tuning = false;
    bases.push_back(to_c(ziz_test::make_calibration(3, 32, 2, bare)));
    const auto tokens = hostile_tokens();
    std::mt19937 rng(20261217);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string text = mutate_text(bases[static_cast<std::size_t>(i) % bases.size()], rng, tokens);
        try {
            const Calibration cal = parse(text, "m.ziz");
            cal.check();
            ++accepted;
        } catch (const ZizError& e) {
            ASSERT_EQ(std::string(e.what()).rfind("m.ziz:", 0), 0u) << "iteration " << i << ": " << e.what();
            ++refused;
        } catch (const std::exception& e) {
            FAIL() << "iteration " << i << ": " << typeid(e).name() << ": " << e.what();
        }
    }
    // Both outcomes must actually occur, or the mutations are not reaching the reader.
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, 1000);
}

// A ZIZ1 header changed in one hostile way.
void mutate_header(Json& h, std::mt19937& rng) {
    static const std::vector<Json> values = {Json(nullptr),
                                             Json(true),
                                             Json(-1),
                                             Json(0),
                                             Json(7),
                                             Json(1e300),
                                             Json(-1e300),
                                             Json(4294967296.5),
                                             Json(9223372036854775807LL),
                                             Json(18446744073709551615ULL),
                                             Json("text"),
                                             Json::array(),
                                             Json::object(),
                                             Json::array({1, 2, 3}),
                                             Json::array({"a"}),
                                             Json(2.5)};
    const Json& v = values[rng() % values.size()];
    switch (rng() % 8) {
        case 0:
            h[std::vector<std::string>{"format", "nfft", "hop", "channels", "ref", "sr", "gain_db", "arrays",
                                       "meta"}[rng() % 9]] = v;
            break;
        case 1:
            h.erase(std::vector<std::string>{"format", "nfft", "hop", "channels", "ref", "sr", "arrays",
                                             "meta"}[rng() % 8]);
            break;
        case 2:
        case 3:
        case 4: {
            auto& table = h["arrays"];
            if (!table.is_object() || table.empty()) break;
            auto it = table.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(rng() % table.size()));
            const std::string field = std::vector<std::string>{"offset", "nbytes", "shape", "dtype"}[rng() % 4];
            if (rng() % 2)
                it.value()[field] = v;
            else if (field == "offset" || field == "nbytes")
                it.value()[field] = static_cast<std::int64_t>(rng() % 100000) - 50;
            else if (field == "shape")
                it.value()[field] = Json::array({rng() % 70, rng() % 5});
            else
                it.value()[field] = rng() % 2 ? "c64" : "f32";
            break;
        }
        default: {
            auto& meta = h["meta"];
            if (!meta.is_object()) break;
            const std::string key = std::vector<std::string>{"name",
                                                             "take_channels",
                                                             "omni_ch",
                                                             "front",
                                                             "talker_level_db",
                                                             "speech_floor_db",
                                                             "wind_lf_ref",
                                                             "wind_gain",
                                                             "wind_lf_ref_ch",
                                                             "wind_gain_ch",
                                                             "other"}[rng() % 11];
            if (key == "front" && rng() % 2) {
                meta["front"] = {{"omni", v}, {"grads", Json::array({1, rng() % 12})}, {"sign", Json::array({1, v})}};
            } else {
                meta[key] = v;
            }
            break;
        }
    }
}

TEST(ZizRobust, MutatedZiz1ContainersAreRecordsOrZizErrors) {
    const auto base = ziz_test::typical_ziz1(2, 32, 5);
    const std::size_t h = base[4] | (base[5] << 8) | (base[6] << 16);
    const Json header = Json::parse(std::string(base.begin() + 8, base.begin() + 8 + static_cast<std::ptrdiff_t>(h)));
    const std::vector<std::uint8_t> data(base.begin() + 8 + static_cast<std::ptrdiff_t>(h), base.end() - 4);
    std::mt19937 rng(424242);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint8_t> raw;
        const unsigned kind = rng() % 4;
        if (kind == 0) {  // header mutations, CRC kept valid
            Json hh = header;
            for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) mutate_header(hh, rng);
            raw = ziz_test::assemble_ziz1(hh.dump(), data);
        } else {
            raw = base;
            for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) {
                const std::size_t pos = rng() % raw.size();
                switch (rng() % 4) {
                    case 0: raw[pos] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                    case 1: raw.resize(pos); break;
                    case 2:
                        raw.insert(raw.begin() + static_cast<std::ptrdiff_t>(pos), static_cast<std::uint8_t>(rng()));
                        break;
                    default: {  // the header length field
                        const std::uint32_t len =
                            rng() % 3 ? static_cast<std::uint32_t>(rng()) : static_cast<std::uint32_t>(rng() % 600);
                        if (raw.size() >= 8)
                            for (int b = 0; b < 4; ++b)
                                raw[4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(len >> (8 * b));
                    }
                }
                if (raw.empty()) break;
            }
            if (kind != 1) ziz_test::fix_crc(raw);  // most mutations get past the checksum
        }
        try {
            const Calibration cal = from_ziz1(raw, "stem");
            cal.check();
            ++accepted;
        } catch (const ZizError&) {
            ++refused;
        } catch (const std::exception& e) {
            FAIL() << "iteration " << i << ": " << typeid(e).name() << ": " << e.what();
        }
    }
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, 1000);
}

}  // namespace

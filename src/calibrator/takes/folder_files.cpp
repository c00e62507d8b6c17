// Recognising the files of a take folder.
#include <algorithm>
#include <string>
#include <system_error>

#include "calibrator/base/sound_file_internal.h"
#include "calibrator/takes/take_internal.h"
#include "common/unicode.h"

namespace kvr::calibrator::take {

namespace fs = std::filesystem;

namespace {

bool ends_with(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The rule's form of a name for matching and ordering.
std::string rule_form(const std::string& name, FileNameRule rule) {
    return rule == FileNameRule::CaseInsensitive ? unicode::lower(name) : name;
}

// The folder's entry names matching "*<suffix>" in directory-listing order; empty when it cannot be listed.
std::vector<std::string> entries_ending_with(const fs::path& folder, std::string_view suffix, FileNameRule rule) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (ends_with(rule_form(name, rule), suffix)) names.push_back(name);
    }
    if (error) return {};
    return names;
}

}  // namespace

FileNameRule platform_file_name_rule_() {
#ifdef _WIN32
    return FileNameRule::CaseInsensitive;
#else
    return FileNameRule::CaseSensitive;
#endif
}

TakeFiles find_take_files_for_(const fs::path& folder, FileNameRule rule) {
    std::vector<std::string> wavs = entries_ending_with(folder, ".wav", rule);
    std::sort(wavs.begin(), wavs.end(),
              [rule](const std::string& a, const std::string& b) { return rule_form(a, rule) < rule_form(b, rule); });
    TakeFiles files;
    std::optional<std::string> reference;
    for (const std::string& name : wavs) {
        if (unicode::lower(name).find("reference") != std::string::npos) {
            reference = name;
            break;
        }
    }
    if (reference) files.reference = folder / *reference;

    std::vector<std::string> candidates;
    for (const std::string& name : wavs) {
        if (reference && name == *reference) continue;
        if (fs::path(name).stem().string().find("_synced") != std::string::npos) continue;
        candidates.push_back(name);
    }
    const auto dut = std::find_if(candidates.begin(), candidates.end(), [](const std::string& name) {
        return ends_with(unicode::lower(fs::path(name).stem().string()), "_dut");
    });
    if (dut != candidates.end()) {
        files.dut = folder / *dut;
    } else if (candidates.size() >= 2) {
        std::vector<std::pair<int, std::string>> ranked;
        for (const std::string& name : candidates) ranked.emplace_back(read_sound_header(folder / name).channels, name);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        files.dut = folder / ranked.front().second;
    } else if (candidates.size() == 1) {
        files.dut = folder / candidates.front();
    }

    const std::vector<std::string> labels = entries_ending_with(folder, "_labels.txt", rule);
    if (!labels.empty()) files.labels = folder / labels.front();
    return files;
}

TakeFiles find_take_files(const fs::path& folder) { return find_take_files_for_(folder, platform_file_name_rule_()); }

}  // namespace kvr::calibrator::take

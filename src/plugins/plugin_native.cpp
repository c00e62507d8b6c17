// Native plugin interfaces: mapping plugin modules and private copies, reading and validating the native
// vantrel-kit ABI record, creating and configuring instances (libffi for the create call, whose argument list
// follows the plugin's creation parameters), and plugin files. Streams are in plugin_native_stream.cpp.
#include "plugins/plugin_native.h"

#include <ffi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "common/text_forms.h"
#include "config/platform_support.h"
#include "plugins/native_exports_internal.h"
#include "plugins/plugin_native_internal.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/ziz_calib.h"
// Last: its macros (BLOB_TYPE_*) would clash with the constants of the C++ headers above.
#include "kvblock_abi_interface.h"

// The host reads the native record through the shared header's declarations; these are the offsets it
// relies on beyond those the header itself asserts.
static_assert(offsetof(abi_interface_t, version) == 80);
static_assert(offsetof(abi_interface_t, algo_output_names) == 96);
static_assert(offsetof(abi_interface_t, algo_output_descriptions) == 112);
static_assert(sizeof(abi_interface_t) == kvr::plugin_native::ABI_RECORD_BYTES);
static_assert(offsetof(kvblock_abi_param_t, u.blob.type) == 16);
static_assert(offsetof(kvblock_abi_param_enum_option_t, value) == 8);

namespace kvr::plugin_native {

namespace fs = std::filesystem;
using detail::Core;
using detail::Module;
using plugin_params::ParamConfig;
using plugin_params::ParamDesc;
using plugin_params::ParamKind;
using plugin_params::ParamValue;

namespace {

std::string q(std::string_view s) { return text_forms::quoted(s); }

std::string hex_upper(std::uint64_t v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

// A plugin's C string as UTF-8 (undecodable bytes replaced); "" for NULL.
std::string cstr(const char* s) { return s ? text_forms::utf8_replace_invalid(s) : std::string(); }

// ---- the registry of open plugins ---------------------------------------------------------------------------

// Plugins whose canonical module is mapped. Holds them weakly: a plugin leaves it when closed or destroyed.
// Heap-allocated and never destroyed, so the archive exit clean-up can still walk it.
struct Registry {
    std::mutex mutex;
    std::vector<Plugin*> members;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

void registry_add(Plugin* p) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.members.push_back(p);
}

void registry_remove(Plugin* p) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.members.erase(std::remove(r.members.begin(), r.members.end(), p), r.members.end());
}

// ---- values ---------------------------------------------------------------------------------------------------

const ParamValue* find_value(const std::optional<ParamConfig>& config, const std::string& name) {
    if (!config) return nullptr;
    const auto it = config->find(name);
    return it == config->end() ? nullptr : &it->second;
}

double number_of(const std::string& name, const ParamValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    throw InvalidValueError(q(name) + " takes a number");
}

// A number as the nearest 32-bit float (beyond the float range: an infinity of its sign).
float to_f32(const std::string& name, const ParamValue& v) {
    const double d = number_of(name, v);
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// A number as an integer in [lo, hi]: a fractional value is truncated toward zero; anything outside the
// range (or not finite) is refused before any call is made.
std::int64_t to_int(const std::string& name, const ParamValue& v, std::int64_t lo, std::int64_t hi,
                    std::string_view ctype) {
    std::int64_t n = 0;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) {
        n = *i;
    } else {
        const double d = number_of(name, v);
        if (!std::isfinite(d)) throw InvalidValueError(q(name) + " takes an integer, not " + text_forms::float_repr(d));
        const double t = std::trunc(d);
        if (t < static_cast<double>(lo) || t > static_cast<double>(hi))
            throw InvalidValueError(q(name) + ": " + text_forms::float_repr(d) + " does not fit " + std::string(ctype));
        n = static_cast<std::int64_t>(t);
    }
    if (n < lo || n > hi)
        throw InvalidValueError(q(name) + ": " + std::to_string(n) + " does not fit " + std::string(ctype));
    return n;
}

std::int32_t to_i32(const std::string& name, const ParamValue& v) {
    return static_cast<std::int32_t>(
        to_int(name, v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "int32_t"));
}

std::uint32_t to_u32(const std::string& name, const ParamValue& v) {
    return static_cast<std::uint32_t>(to_int(name, v, 0, std::numeric_limits<std::uint32_t>::max(), "uint32_t"));
}

// ---- decoding the record --------------------------------------------------------------------------------------

std::vector<std::string> read_cstr_array(const char* const* arr, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(arr ? cstr(arr[i]) : std::string());
    return out;
}

std::vector<std::string> parse_output_names(const abi_interface_t& abi) {
    std::vector<std::string> names = read_cstr_array(abi.algo_output_names, abi.nb_algo_outputs);
    for (std::size_t k = 0; k < names.size(); ++k) {
        std::string s = text_forms::strip(names[k]);
        names[k] = s.empty() ? std::string(plugin::OUTPUT_NAME) + " " + std::to_string(k + 1) : s;
    }
    return names;
}

std::vector<ParamDesc> parse_params(const abi_interface_t& abi) {
    std::vector<ParamDesc> out;
    if (abi.params == nullptr) return out;
    for (const kvblock_abi_param_t* e = abi.params; e->name != nullptr; ++e) {
        ParamDesc p;
        p.name = cstr(e->name);
        p.applied = std::string(applied_label(e->applied));
        p.visible = e->visible == ABI_PARAM_VISIBLE_YES;
        p.writable = e->writable == ABI_PARAM_WRITABLE_YES;
        switch (e->type) {
            case ABI_PARAM_FLOAT:
                p.kind = ParamKind::Float;
                p.min = e->u.f.min;
                p.max = e->u.f.max;
                p.default_value = e->u.f.default_value;
                break;
            case ABI_PARAM_INT32:
                p.kind = ParamKind::Int;
                p.min = e->u.i32.min;
                p.max = e->u.i32.max;
                p.default_value = e->u.i32.default_value;
                break;
            case ABI_PARAM_UINT32:
                p.kind = ParamKind::Uint;
                p.min = e->u.u32.min;
                p.max = e->u.u32.max;
                p.default_value = e->u.u32.default_value;
                break;
            case ABI_PARAM_ENUM:
                p.kind = ParamKind::Enum;
                p.default_value = e->u.enumeration.default_value;
                if (const kvblock_abi_param_enum_option_t* o = e->u.enumeration.options)
                    for (; o->name != nullptr; ++o) p.options.push_back({cstr(o->name), o->value});
                break;
            case ABI_PARAM_BLOB:
                p.kind = ParamKind::Blob;
                p.blob_type = e->u.blob.type;
                break;
            default: continue;  // an unknown type: no record, the table goes on
        }
        out.push_back(std::move(p));
    }
    return out;
}

// Python's Path.suffix: from the last dot of the final component, unless that dot starts or ends it.
std::string path_suffix(const fs::path& p) {
    const std::string name = p.filename().string();
    const std::size_t i = name.rfind('.');
    if (i == std::string::npos || i == 0 || i + 1 == name.size()) return "";
    return name.substr(i);
}

// The last component of a path as the caller gave it (trailing separators ignored).
std::string given_name(const fs::path& p) {
    fs::path q = p;
    while (!q.empty() && q.filename().empty() && q.has_parent_path() && q != q.root_path()) q = q.parent_path();
    return q.filename().string();
}

std::string loader_error() {
#if defined(_WIN32)
    const DWORD code = GetLastError();
    char buf[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf, sizeof buf,
                   nullptr);
    std::string s = buf;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s.empty() ? "error " + std::to_string(code) : s;
#else
    const char* e = dlerror();
    return e ? e : "unknown error";
#endif
}

}  // namespace

// ---- modules ----------------------------------------------------------------------------------------------------

namespace detail {

std::shared_ptr<Module> Module::load(const fs::path& path, const std::string& symbol, const fs::path& directory,
                                     std::optional<fs::path> delete_after) {
    std::shared_ptr<Module> m(new Module);
    // From here on the module's destructor deletes the copy, also when mapping fails below.
    m->tmp_path_ = std::move(delete_after);
    const std::string name = path.filename().string();
#if defined(_WIN32)
    // The plugin's own folder joins the search folders for this mapping only, so its sibling dependency
    // modules resolve even when a private copy in the temporary folder is mapped.
    DLL_DIRECTORY_COOKIE cookie = AddDllDirectory(directory.wstring().c_str());
    HMODULE h = LoadLibraryExW(path.wstring().c_str(), nullptr,
                               LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_USER_DIRS);
    const std::string err = h ? std::string() : loader_error();
    if (cookie) RemoveDllDirectory(cookie);
    if (!h) throw PluginError("failed to load " + name + ": " + err, plugin::PluginFailure::NotAModule);
    m->handle_ = h;
    void* sym = reinterpret_cast<void*>(GetProcAddress(h, symbol.c_str()));
#else
    (void)directory;  // the ELF loader has no per-mapping search folder (a plugin's RUNPATH serves instead)
    dlerror();
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) throw PluginError("failed to load " + name + ": " + loader_error(), plugin::PluginFailure::NotAModule);
    m->handle_ = h;
    dlerror();
    void* sym = dlsym(h, symbol.c_str());
#endif
    if (sym == nullptr) throw PluginError(name + ": no export named " + q(symbol), plugin::PluginFailure::NoInterface);
    // The accessor returns the record by value, which the C calling convention makes a call with the address
    // of the caller's buffer as hidden first argument. The buffer is the host's full, zero-filled record, so
    // an older plugin's record leaves the later fields zero and a newer one's extra fields land in the tail.
    m->abi_.reset(new abi_interface_t{});
    std::memset(m->abi_.get(), 0, sizeof(abi_interface_t));
    reinterpret_cast<void (*)(abi_interface_t*)>(sym)(m->abi_.get());
    return m;
}

std::optional<std::string> Module::release() noexcept {
    std::optional<std::string> error;
    if (handle_ != nullptr) {
#if defined(_WIN32)
        if (!FreeLibrary(static_cast<HMODULE>(handle_))) error = loader_error();
#else
        if (dlclose(handle_) != 0) error = loader_error();
#endif
        handle_ = nullptr;
    }
    // Always after the unmapping: Windows refuses to delete the file of a mapped module.
    if (tmp_path_) {
        remove_quietly(*tmp_path_);
        tmp_path_.reset();
    }
    return error;
}

Module::~Module() { (void)release(); }

}  // namespace detail

void remove_quietly(const fs::path& path) noexcept {
    std::error_code ec;
    fs::remove(path, ec);
}

fs::path copy_to_temp(const fs::path& source) {
    const std::string stem = source.stem().string();
    const std::string suffix = source.extension().string();
    std::string tmpl = (fs::temp_directory_path() / (stem + "_XXXXXX" + suffix)).string();
    const int fd = ::mkstemps(tmpl.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        throw fs::filesystem_error("cannot create a private copy", fs::path(tmpl),
                                   std::error_code(errno, std::generic_category()));
    ::close(fd);
    const fs::path copy = tmpl;
    // Byte for byte, then the source's permission bits and times.
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    struct stat st {};
    if (::stat(source.c_str(), &st) == 0) {
        ::chmod(copy.c_str(), st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, copy.c_str(), times, 0);
    }
    return copy;
}

std::shared_ptr<Module> open_private_module(Core& core) {
    std::lock_guard lock(core.lock);
    const fs::path tmp = copy_to_temp(core.dll_path);
    return Module::load(tmp, core.abi_symbol, core.info.directory, tmp);
}

void close_private_module(Core& core, std::shared_ptr<Module> module) {
    if (!module) return;
    std::optional<std::string> error;
    {
        std::lock_guard lock(core.lock);
        error = module->release();
        module.reset();
    }
    if (error) throw PluginError("failed to unload " + core.file_name + ": " + *error);
}

// ---- paths --------------------------------------------------------------------------------------------------------

fs::path resolve_plugin_path(const fs::path& dll) {
    // Links resolved where the system lets us look; a path it refuses to resolve is taken as it is.
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::absolute(dll), ec);
    if (ec) path = fs::absolute(dll).lexically_normal();
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> found;
        for (const fs::directory_entry& e : fs::directory_iterator(path, ec)) {
            const std::string name = e.path().filename().string();
#if defined(_WIN32)
            const bool match = text_forms::ascii_lower(name).ends_with(PLUGIN_EXT);
#else
            const bool match = name.ends_with(PLUGIN_EXT);
#endif
            if (match) found.push_back(e.path());
        }
        if (found.size() != 1)
            throw PluginError(path.string() + " must contain exactly one .kvp plugin; found " +
                              std::to_string(found.size()));
        return found.front();
    }
    if (fs::is_regular_file(path, ec)) {
        const std::string suffix = text_forms::ascii_lower(path_suffix(path));
        if (std::find(PLUGIN_FILE_SUFFIXES.begin(), PLUGIN_FILE_SUFFIXES.end(), suffix) != PLUGIN_FILE_SUFFIXES.end())
            return path;
        throw PluginError("not a .kvp plugin: " + path.filename().string(), plugin::PluginFailure::NotAModule);
    }
    throw PluginError("no such file or directory: " + path.string(), plugin::PluginFailure::Unreadable);
}

// ---- Plugin -------------------------------------------------------------------------------------------------------

Plugin::Plugin(const fs::path& dll, std::optional<std::string> symbol, bool private_copy) {
    auto core = std::make_shared<Core>();
    plugin::PluginInfo& info = core->info;
    core->dll_path = resolve_plugin_path(dll);
    info.directory = core->dll_path.parent_path();
    core->file_name = core->dll_path.filename().string();
    const std::string& file = core->file_name;

    if (!symbol) {
        std::vector<std::string> found;
        for (std::string& e : list_plugin_exports(core->dll_path))
            if (e.find(ABI_EXPORT_TOKEN) != std::string::npos) found.push_back(std::move(e));
        std::sort(found.begin(), found.end());
        if (found.empty())
            throw PluginError(
                file +
                    " exports no *get_abi_interface* function \xE2\x80\x94 not a plugin built against the "
                    "kvblock ABI interface.",
                plugin::PluginFailure::NoInterface);
        if (found.size() > 1)
            throw PluginError(file +
                              " exports multiple *get_abi_interface* functions \xE2\x80\x94 use load_plugins() to "
                              "load them all.");
        symbol = found.front();
    }
    core->abi_symbol = *symbol;
    info.block = plugin_abi::block_name(core->abi_symbol, core->dll_path.stem().string());

    // Mapping the canonical module, from a private copy when asked (the copy goes with the module).
    std::optional<fs::path> canonical_copy;
    fs::path load_path = core->dll_path;
    if (private_copy) {
        canonical_copy = copy_to_temp(core->dll_path);
        load_path = *canonical_copy;
    }
    std::shared_ptr<Module> lib;
    try {
        lib = Module::load(load_path, core->abi_symbol, info.directory, canonical_copy);
    } catch (...) {
        if (canonical_copy) remove_quietly(*canonical_copy);
        throw;
    }
    // From here on a failed check unmaps the module (and deletes a private copy) as `lib` goes out of scope.
    const abi_interface_t& abi = lib->abi();

    if (abi.dll_magic != ABI_MAGIC)
        throw PluginError(file + ": ABI magic 0x" + hex_upper(abi.dll_magic, 8) + " != 0x" + hex_upper(ABI_MAGIC, 8) +
                              " \xE2\x80\x94 not a valid kvblock plugin interface (wrong DLL, or ABI struct mismatch)",
                          plugin::PluginFailure::WrongAbi);
    info.abi_version = abi.abi_version;
    if (info.abi_version < ABI_MIN_VERSION || info.abi_version > ABI_MAX_VERSION) {
        const std::string known =
            ABI_MIN_VERSION == ABI_MAX_VERSION
                ? std::to_string(ABI_MIN_VERSION)
                : std::to_string(ABI_MIN_VERSION) + "\xE2\x80\x93" + std::to_string(ABI_MAX_VERSION);
        throw PluginError(
            file + " reports ABI version " + std::to_string(info.abi_version) + "; this build only supports " + known,
            plugin::PluginFailure::WrongAbi);
    }
    for (const auto& [bit, rate] : ABI_SR_BITS)
        if (abi.sample_rates & bit) info.supported_rates.push_back(rate);
    std::sort(info.supported_rates.begin(), info.supported_rates.end());
    if (info.supported_rates.empty()) {
        std::string rates;
        for (std::size_t i = 0; i < plugin::SUPPORTED_SAMPLE_RATES.size(); ++i)
            rates += (i ? ", " : "") + std::to_string(plugin::SUPPORTED_SAMPLE_RATES[i]);
        throw PluginError(file + " supports none of the app's sample rates (" + rates +
                              " Hz) \xE2\x80\x94 sample_rates bitmask is 0x" + hex_upper(abi.sample_rates, 2),
                          plugin::PluginFailure::NoSampleRate);
    }
    info.sample_rate = info.supported_rates.back();
    info.n_inputs = abi.nb_algo_inputs;
    info.nb_algo_outputs = abi.nb_algo_outputs;
    info.interleaved = abi.sample_ordering == ABI_ORDER_INTERLEAVED;
    info.multi_instance = abi.instance == ABI_INSTANCE_MULTI;
    info.polyphonic = abi.output_mode == ABI_OUTPUT_MODE_POLY;
    if (info.n_inputs < 1) throw PluginError(file + ": nb_algo_inputs is 0", plugin::PluginFailure::BadDescription);
    if (info.nb_algo_outputs < 1)
        throw PluginError(file + ": nb_algo_outputs is 0", plugin::PluginFailure::BadDescription);
    if (abi.sample_ordering != ABI_ORDER_INTERLEAVED && abi.sample_ordering != ABI_ORDER_NONINTERLEAVED)
        throw PluginError(file + ": unknown sample_ordering " + std::to_string(abi.sample_ordering),
                          plugin::PluginFailure::BadDescription);
    if (abi.instance != ABI_INSTANCE_SINGLE && abi.instance != ABI_INSTANCE_MULTI)
        throw PluginError(file + ": unknown instance value " + std::to_string(abi.instance),
                          plugin::PluginFailure::BadDescription);

    plugin_abi::decode_channel_maps(info, file, info.abi_version >= 3 ? abi.loopback_to_algo_channel_map : 0,
                                    abi.torvu_to_algo_channel_map, abi.audiodev_to_algo_channel_map,
                                    abi.wav_to_algo_channel_map);

    const std::array<std::pair<std::string_view, bool>, 4> entries{{{"create", abi.create != nullptr},
                                                                    {"process_block", abi.process_block != nullptr},
                                                                    {"destroy", abi.destroy != nullptr},
                                                                    {"version", abi.version != nullptr}}};
    for (const auto& [entry, present] : entries)
        if (!present)
            throw PluginError(file + ": ABI " + std::string(entry) + " function pointer is NULL",
                              plugin::PluginFailure::NoInterface);

    info.version = text_forms::strip(cstr(abi.version()));
    info.category = text_forms::strip(cstr(abi.group_name));
    info.name = text_forms::strip(cstr(abi.name));
    info.params = parse_params(abi);
    info.param_defaults = plugin_abi::param_defaults(info.params);
    info.output_names = parse_output_names(abi);
    if (info.abi_version >= 2) {
        info.mode_description = cstr(abi.mode_description);
        info.output_descriptions = read_cstr_array(abi.algo_output_descriptions, info.nb_algo_outputs);
    } else {
        info.mode_description.clear();
        info.output_descriptions.assign(static_cast<std::size_t>(info.nb_algo_outputs), std::string());
    }

    core_ = std::move(core);
    lib_ = std::move(lib);
    registry_add(this);
}

Plugin::~Plugin() {
    registry_remove(this);
    // lib_ goes with the object: the module is unmapped once no stream holds it any more.
}

const plugin::PluginInfo& Plugin::info() const { return core_->info; }
const fs::path& Plugin::dll_path() const { return core_->dll_path; }
const std::string& Plugin::abi_symbol() const { return core_->abi_symbol; }

std::optional<fs::path> Plugin::canonical_tmp_path() const {
    std::lock_guard lock(lib_mutex_);
    return lib_ ? lib_->tmp_path() : std::nullopt;
}

bool Plugin::closed() const {
    std::lock_guard lock(lib_mutex_);
    return lib_ == nullptr;
}

std::shared_ptr<Module> Plugin::module() const {
    std::lock_guard lock(lib_mutex_);
    return lib_;
}

std::unique_ptr<plugin::PluginStream> Plugin::open_stream(int output_channel, const std::optional<ParamConfig>& config,
                                                          std::optional<int> sample_rate) const {
    return std::make_unique<PluginStream>(*this, output_channel, config, sample_rate);
}

void Plugin::close() {
    std::shared_ptr<Module> lib;
    {
        std::lock_guard lock(lib_mutex_);
        lib.swap(lib_);
    }
    if (!lib) return;
    registry_remove(this);
    // Unmapped now unless a stream still runs on the module; then the last stream to close unmaps it.
    if (lib.use_count() == 1) {
        const std::optional<std::string> error = lib->release();
        if (error) throw PluginError("failed to unload " + core_->file_name + ": " + *error);
    }
}

std::string Plugin::to_string() const { return plugin_abi::describe(core_->info, "Plugin"); }

// ---- instances and parameters ----------------------------------------------------------------------------------

std::optional<BlobBuffer> blob_buffer(const std::string& name, int blob_type, const ParamValue* value) {
    using CalibPtr = std::shared_ptr<const ziz_calib::Calibration>;
    if (value == nullptr || std::holds_alternative<std::monostate>(*value)) return std::nullopt;
    const CalibPtr* calib = std::get_if<CalibPtr>(value);
    if (calib && !*calib) return std::nullopt;  // an empty calibration handle is no value
    const bool is_calib = calib != nullptr;
    if (is_calib != (blob_type == ABI_BLOB_ZIZ_CALIB))
        throw PluginError(q(name) + (is_calib ? " takes a buffer" : " takes a calibration"));
    if (is_calib) {
        ziz_calib::NativeCalibration native = ziz_calib::to_native(**calib);
        return BlobBuffer{native.calib, static_cast<std::uint32_t>(native.size), native.keep, true};
    }
    if (const plugin_params::Bytes* bytes = std::get_if<plugin_params::Bytes>(value)) {
        if (bytes->size() > std::numeric_limits<std::uint32_t>::max())
            throw InvalidValueError(q(name) + ": a value of " + std::to_string(bytes->size()) +
                                    " bytes does not fit uint32_t");
        // A copy the plugin may read; never of length 0, so an empty value still has an address.
        auto storage = std::make_shared<std::vector<std::uint8_t>>(std::max<std::size_t>(bytes->size(), 1));
        std::copy(bytes->begin(), bytes->end(), storage->begin());
        return BlobBuffer{storage->data(), static_cast<std::uint32_t>(bytes->size()), storage, false};
    }
    return std::nullopt;
}

CreatedInstance Plugin::create_instance(const abi_interface_t& abi, const std::optional<ParamConfig>& config,
                                        std::optional<int> sample_rate) const {
    const plugin::PluginInfo& info = core_->info;
    const int rate = sample_rate && *sample_rate != 0 ? *sample_rate : info.sample_rate;

    // One argument slot per C argument; the vector is sized up front so slot addresses stay put.
    union Slot {
        void* p;
        std::uint32_t u;
        std::int32_t i;
        float f;
    };
    std::size_t n_args = 2 + (info.multi_instance ? 1 : 0);
    for (const ParamDesc& p : info.params)
        if (applied_at_creation(p)) n_args += p.kind == ParamKind::Blob ? 2 : 1;
    std::vector<Slot> slots(n_args);
    std::vector<ffi_type*> types;
    std::vector<void*> values;
    CreatedInstance out;
    void* handle_cell = nullptr;
    std::uint16_t block_cell = 0;
    std::size_t k = 0;
    auto push = [&](ffi_type* t) -> Slot& {
        types.push_back(t);
        values.push_back(&slots[k]);
        return slots[k++];
    };

    if (info.multi_instance) push(&ffi_type_pointer).p = &handle_cell;
    push(&ffi_type_uint32).u = static_cast<std::uint32_t>(rate);
    push(&ffi_type_pointer).p = &block_cell;
    for (const ParamDesc& p : info.params) {
        if (!applied_at_creation(p)) continue;
        const ParamValue* configured = find_value(config, p.name);
        if (p.kind == ParamKind::Blob) {
            const std::optional<BlobBuffer> blob = blob_buffer(p.name, p.blob_type.value_or(0), configured);
            push(&ffi_type_pointer).p = blob ? const_cast<void*>(blob->data) : nullptr;
            push(&ffi_type_uint32).u = blob ? blob->size : 0;
            if (blob) out.keep.push_back(blob->storage);
            continue;
        }
        ParamValue value;
        if (configured)
            value = *configured;
        else if (p.default_value)
            value = *p.default_value;
        if (p.kind == ParamKind::Float)
            push(&ffi_type_float).f = to_f32(p.name, value);
        else if (p.kind == ParamKind::Uint)
            push(&ffi_type_uint32).u = to_u32(p.name, value);
        else
            push(&ffi_type_sint32).i = to_i32(p.name, value);
    }

    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), &ffi_type_sint, types.data()) !=
        FFI_OK)
        throw PluginError(q(info.version) + ": cannot build the create() call", plugin::PluginFailure::StartFailed);
    ffi_arg result = 0;
    ffi_call(&cif, as_fn<void (*)()>(abi.create), &result, values.data());
    const int rc = static_cast<int>(static_cast<std::int32_t>(result));
    if (rc != 0)
        throw PluginError(
            q(info.version) + ": create(" + std::to_string(rate) + ") failed (returned " + std::to_string(rc) + ")",
            plugin::PluginFailure::StartFailed);
    if (block_cell == 0)
        throw PluginError(q(info.version) + ": create() reported block_size 0", plugin::PluginFailure::StartFailed);
    out.inst = info.multi_instance ? handle_cell : nullptr;
    out.block_size = block_cell;
    return out;
}

KeepList Plugin::apply_config(const abi_interface_t& abi, void* inst, const std::optional<ParamConfig>& config) const {
    KeepList keep;
    if (abi.params == nullptr) return keep;
    const bool multi = core_->info.multi_instance;
    for (const kvblock_abi_param_t* e = abi.params; e->name != nullptr; ++e) {
        const std::string name = cstr(e->name);
        const ParamValue* configured = find_value(config, name);
        auto value_or = [&](ParamValue fallback) { return configured ? *configured : fallback; };
        switch (e->type) {
            case ABI_PARAM_FLOAT: {
                if (e->u.f.set == nullptr) break;
                const float v = to_f32(name, value_or(static_cast<double>(e->u.f.default_value)));
                if (multi)
                    e->u.f.set(inst, v);
                else
                    as_fn<void (*)(float)>(e->u.f.set)(v);
                break;
            }
            case ABI_PARAM_INT32:
            case ABI_PARAM_ENUM: {
                const kvblock_abi_set_int32_fn set = e->type == ABI_PARAM_INT32 ? e->u.i32.set : e->u.enumeration.set;
                if (set == nullptr) break;
                const std::int32_t dflt =
                    e->type == ABI_PARAM_INT32 ? e->u.i32.default_value : e->u.enumeration.default_value;
                const std::int32_t v = to_i32(name, value_or(static_cast<std::int64_t>(dflt)));
                if (multi)
                    set(inst, v);
                else
                    as_fn<void (*)(std::int32_t)>(set)(v);
                break;
            }
            case ABI_PARAM_UINT32: {
                if (e->u.u32.set == nullptr) break;
                const std::uint32_t v = to_u32(name, value_or(static_cast<std::int64_t>(e->u.u32.default_value)));
                if (multi)
                    e->u.u32.set(inst, v);
                else
                    as_fn<void (*)(std::uint32_t)>(e->u.u32.set)(v);
                break;
            }
            case ABI_PARAM_BLOB: {
                if (e->u.blob.set == nullptr) break;
                const std::optional<BlobBuffer> blob = blob_buffer(name, e->u.blob.type, configured);
                if (!blob) break;  // a BLOB has no default
                const int rc = multi
                                   ? e->u.blob.set(inst, blob->data, blob->size)
                                   : as_fn<int (*)(const void*, std::uint32_t)>(e->u.blob.set)(blob->data, blob->size);
                if (rc != 0)
                    throw PluginError(q(name) + " rejected (" + std::to_string(rc) + ")",
                                      plugin::PluginFailure::StartFailed);
                // Plain bytes are lent for the call only; a calibration stays with the instance until destroy.
                if (blob->held) keep.push_back(blob->storage);
                break;
            }
            default: break;
        }
    }
    return keep;
}

// ---- plugin files ---------------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<Plugin>> load_plugins_for(platform::OsKind os, const fs::path& dll, bool private_copy) {
    if (!platform::supports_dll_plugins_for(os))
        throw PluginError(given_name(dll) + ": native .kvp plugins are not supported on " +
                              std::string(platform::os_label_for(os)) +
                              ". Rebuild the plugin as a .kvp2 (wasm) module, which loads on every platform.",
                          plugin::PluginFailure::NotOnThisSystem);
    const fs::path path = resolve_plugin_path(dll);
    std::vector<std::string> abi_exports;
    for (std::string& e : list_plugin_exports(path))
        if (e.find(ABI_EXPORT_TOKEN) != std::string::npos) abi_exports.push_back(std::move(e));
    std::sort(abi_exports.begin(), abi_exports.end());
    if (abi_exports.empty())
        throw PluginError(path.filename().string() +
                              " exports no *get_abi_interface* function \xE2\x80\x94 not a plugin built against the "
                              "kvblock ABI interface.",
                          plugin::PluginFailure::NoInterface);
    // Native code cannot be stopped from outside once called: a child process runs it first, under the deadline.
    probe_in_child(path, abi_exports);
    std::vector<std::shared_ptr<Plugin>> out;
    for (const std::string& name : abi_exports) out.push_back(std::make_shared<Plugin>(path, name, private_copy));
    return out;
}

std::vector<std::shared_ptr<Plugin>> load_plugins(const fs::path& dll, bool private_copy) {
    return load_plugins_for(platform::BUILD_OS, dll, private_copy);
}

std::vector<std::shared_ptr<Plugin>> open_plugins() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::shared_ptr<Plugin>> out;
    // A member whose last owner is letting it go waits in its destructor for this lock, so it is still whole
    // here and lock() simply finds no owner.
    for (Plugin* p : r.members)
        if (std::shared_ptr<Plugin> sp = p->weak_from_this().lock()) out.push_back(std::move(sp));
    return out;
}

}  // namespace kvr::plugin_native

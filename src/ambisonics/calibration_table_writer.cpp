#include "ambisonics/calibration_table_writer.h"

#include <netcdf.h>

#include <algorithm>
#include <stdexcept>

namespace kvr::ambisonics {

namespace {

void check(int status, const std::string& what) {
    if (status != NC_NOERR) throw std::runtime_error(what + ": " + nc_strerror(status));
}

void write_labels(int file, int dim, const std::string& name, const std::vector<std::string>& labels) {
    int var = -1;
    check(nc_def_var(file, name.c_str(), NC_STRING, 1, &dim, &var), "defining " + name);
    std::vector<const char*> texts;
    for (const std::string& label : labels) texts.push_back(label.c_str());
    check(nc_put_var_string(file, var, texts.data()), "writing " + name);
}

}  // namespace

void write_calibration_file(const std::filesystem::path& path, const CalibrationFileLayout& layout) {
    const std::array<std::string, 4> names{"out_channel", "channel", "frequency", "reim"};
    const std::array<std::size_t, 4> lengths{layout.out_labels.size(), layout.in_labels.size(),
                                             layout.frequencies.size(), layout.reim_labels.size()};
    int file = -1;
    check(nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &file), "creating " + path.string());
    try {
        std::array<int, 4> dims{-1, -1, -1, -1};
        for (std::size_t d = 0; d < 4; ++d) {
            const bool omitted = std::find(layout.omit_dimensions.begin(), layout.omit_dimensions.end(), names[d]) !=
                                 layout.omit_dimensions.end();
            if (!omitted) check(nc_def_dim(file, names[d].c_str(), lengths[d], &dims[d]), "defining " + names[d]);
        }
        if (dims[0] >= 0) write_labels(file, dims[0], names[0], layout.out_labels);
        if (dims[1] >= 0) write_labels(file, dims[1], names[1], layout.in_labels);
        if (dims[3] >= 0) write_labels(file, dims[3], names[3], layout.reim_labels);
        if (dims[2] >= 0) {
            int var = -1;
            check(nc_def_var(file, "frequency", NC_DOUBLE, 1, &dims[2], &var), "defining frequency");
            if (!layout.frequencies.empty())
                check(nc_put_var_double(file, var, layout.frequencies.data()), "writing frequency");
        }
        if (std::all_of(dims.begin(), dims.end(), [](int d) { return d >= 0; })) {
            std::array<int, 4> var_dims{};
            std::array<std::size_t, 4> var_lengths{};
            for (std::size_t a = 0; a < 4; ++a) {
                var_dims[a] = dims[static_cast<std::size_t>(layout.axis_order[a])];
                var_lengths[a] = lengths[static_cast<std::size_t>(layout.axis_order[a])];
            }
            int var = -1;
            check(nc_def_var(file, layout.variable_name.c_str(), NC_DOUBLE, 4, var_dims.data(), &var), "defining data");
            std::vector<double> values(var_lengths[0] * var_lengths[1] * var_lengths[2] * var_lengths[3]);
            std::size_t at = 0;
            std::array<std::size_t, 4> ix{};  // index per variable axis
            for (ix[0] = 0; ix[0] < var_lengths[0]; ++ix[0])
                for (ix[1] = 0; ix[1] < var_lengths[1]; ++ix[1])
                    for (ix[2] = 0; ix[2] < var_lengths[2]; ++ix[2])
                        for (ix[3] = 0; ix[3] < var_lengths[3]; ++ix[3]) {
                            std::array<std::size_t, 4> canon{};
                            for (std::size_t a = 0; a < 4; ++a)
                                canon[static_cast<std::size_t>(layout.axis_order[a])] = ix[a];
                            values[at++] = layout.weight(canon[0], canon[1], canon[2], canon[3]);
                        }
            if (!values.empty()) check(nc_put_var_double(file, var, values.data()), "writing data");
        }
    } catch (...) {
        nc_close(file);
        throw;
    }
    check(nc_close(file), "closing " + path.string());
}

CalibrationFileLayout shipped_layout(bool four) {
    CalibrationFileLayout layout;
    if (four) {
        layout.out_labels = {"W", "X", "Y", "Z"};
        layout.in_labels = {"W", "L", "R", "Z"};
    }
    for (int k = 0; k <= 320; ++k) layout.frequencies.push_back(50.0 * k);
    // The capsules are an omni and figure-eights along the kit's right, front and up axes: the fit is diagonal,
    // the omni at 1 and each dipole at half of it, the same at every frequency.
    layout.weight = [](std::size_t o, std::size_t i, std::size_t, std::size_t r) {
        if (r != 0 || o != i) return 0.0;
        return o == 0 ? 1.0 : 0.5;
    };
    return layout;
}

}  // namespace kvr::ambisonics

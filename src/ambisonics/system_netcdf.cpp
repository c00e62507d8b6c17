// netCDF's functions looked up once in the library opened on first use.
#include "ambisonics/system_netcdf.h"

#include "common/system_library.h"

namespace kvr::system_netcdf {

namespace {

NetCdf look_up() {
    KVR_OPENED_ON_FIRST_USE(soname, KVR_LIBNETCDF_SONAME);
    static system_library::SystemLibrary library(soname);
    NetCdf f{};
    library.bind(f.open, "nc_open");
    library.bind(f.close, "nc_close");
    library.bind(f.strerror, "nc_strerror");
    library.bind(f.inq_varid, "nc_inq_varid");
    library.bind(f.inq_var, "nc_inq_var");
    library.bind(f.inq_dimid, "nc_inq_dimid");
    library.bind(f.inq_dimlen, "nc_inq_dimlen");
    library.bind(f.inq_nvars, "nc_inq_nvars");
    library.bind(f.inq_varndims, "nc_inq_varndims");
    library.bind(f.inq_vardimid, "nc_inq_vardimid");
    library.bind(f.get_var_string, "nc_get_var_string");
    library.bind(f.free_string, "nc_free_string");
    library.bind(f.get_var_double, "nc_get_var_double");
    library.bind(f.get_vara_double, "nc_get_vara_double");
    return f;
}

}  // namespace

const NetCdf& netcdf() {
    static const NetCdf table = look_up();
    return table;
}

}  // namespace kvr::system_netcdf

#pragma once
// The netCDF functions the calibration tables are read with, from the system's libnetcdf opened on first use
// (see common/system_library.h): a program that reads no table never loads it, nor the HDF5, compression and
// network libraries it pulls in. Each member has the type the netCDF header gives the function of that name.
// Thread rules: netcdf() may be called from any thread; the table is filled once and then only read.
#include <netcdf.h>

namespace kvr::system_netcdf {

struct NetCdf {
    decltype(&::nc_open) open;
    decltype(&::nc_close) close;
    decltype(&::nc_strerror) strerror;
    decltype(&::nc_inq_varid) inq_varid;
    decltype(&::nc_inq_var) inq_var;
    decltype(&::nc_inq_dimid) inq_dimid;
    decltype(&::nc_inq_dimlen) inq_dimlen;
    decltype(&::nc_inq_nvars) inq_nvars;
    decltype(&::nc_inq_varndims) inq_varndims;
    decltype(&::nc_inq_vardimid) inq_vardimid;
    decltype(&::nc_get_var_string) get_var_string;
    decltype(&::nc_free_string) free_string;
    decltype(&::nc_get_var_double) get_var_double;
    decltype(&::nc_get_vara_double) get_vara_double;
};

// The functions, the library opened on the first call; throws system_library::SystemLibraryError when it
// cannot be opened or lacks one of them (and again on the next call).
const NetCdf& netcdf();

}  // namespace kvr::system_netcdf

// ziz_convert: the `convert` command line of the calibration module. Turns a calibration in the older binary
// ZIZ1 container into a .ziz file:  ziz_convert convert <old binary .ziz> <out.ziz>
// Exit status: 0 done, 2 wrong arguments, 1 any other failure (message on standard error, no file written).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "plugins/ziz_calib.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        return kvr::ziz_calib::convert_main(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << kvr::ziz_calib::CONVERTER << ": " << e.what() << "\n";
        return 1;
    }
}

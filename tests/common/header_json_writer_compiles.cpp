// Compiles the public header common/json_writer.h on its own: it must include everything it needs.
#include "common/json_writer.h"
#include "common/json_writer.h"  // and survive a second inclusion

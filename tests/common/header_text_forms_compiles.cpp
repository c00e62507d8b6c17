// Compiles the public header common/text_forms.h on its own: it must include everything it needs.
#include "common/text_forms.h"
#include "common/text_forms.h"  // and survive a second inclusion

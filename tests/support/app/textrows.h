#pragma once

// The item builders live with the clipboard layer's test support; some tests still
// include them by this name.
#include "support/clipboard/itemrows.h"

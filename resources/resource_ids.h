#pragma once

// Resource ids shared by the C++ code and huyouxing.rc; plain macros so that
// windres can read them too.
#define IDI_APP_ICON 1

#pragma once

// The program's start-up routine; the platform calls it once its own start-up is
// done and shuts down with the code it returns.
int programMain();

// The engine put together: the one call that installs every hook through which a lower layer calls
// a higher one. Every program calls it first, before start-up (the Linux program, the headless
// front end, the tools, the test and benchmark mains).
#pragma once

// Installs, in one list: the out-of-memory report through QuitError, the instruction handler tables
// and the step loop of the schedulers, the loaders and key maps the instructions reach, and the
// built-in object behaviours. Naming each of them links every library that holds them, so a
// program that lacks one fails to link. Calling it again changes nothing. Sets Engine_Installed,
// without which start-up stops.
void Install_Engine();

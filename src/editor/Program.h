#pragma once

// The whole program: start-up in order, the message loop, and the end in
// reverse order. Returns the process exit code.
int runVelnor(int argc, char **argv);

#pragma once

// Appends "+<file name>" when the library is loaded and "-<file name>" when
// it is unloaded to the file named by VELNOR_TEST_LIBRARY_LOG, so tests can
// see the order in which libraries come and go.
namespace lifecycle {
// The library's own file, from the address of one of its functions.
const char *ownPath();
} // namespace lifecycle

#pragma once

// Screen readers take a top-level QWidget for a plain pane (an AT-SPI
// "filler"); the windows of a class named here are read as windows, named
// by their titles.
void readAsWindow(const char *className);

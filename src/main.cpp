/*
 * Hands the arguments to runVelnor and returns its exit code as the process's own.
 */
#include "editor/Program.h"

int main(int argc, char **argv)
{
    return runVelnor(argc, argv);
}

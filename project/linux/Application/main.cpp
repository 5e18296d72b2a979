/*
 * Hands the process's arguments to the shell and returns its exit code.
 */
#include "ShellApplication.h"

int main(int argc, char** argv) {
    return shell::ShellApplication::Main(argc, argv);
}

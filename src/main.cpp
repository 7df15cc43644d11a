/*
 * Entry point that returns the shell's result for the shipped program as the exit status.
 */
#include "app/shipped_program.hpp"
#include "shell/run.hpp"

int main() { return shell::run(app::shipped_program()); }

/*
 * Process entry point: AppMain::run does all the work and supplies the exit status.
 */
#include "app/AppMain.hpp"

int main(int argc, char** argv) { return AppMain::run(argc, argv); }
